/*
 * Keeps one process-wide pointer to the registered directory service, which defaults to the
 * standard service built on Qt's per-user data location.
 */
#include "studio/platform/application_support_directory.h"

#include <QDir>
#include <QStandardPaths>

namespace vorlane {

namespace {
const StandardApplicationSupportDirectory standardService;
const ApplicationSupportDirectory *registeredService = &standardService;
} // namespace

const ApplicationSupportDirectory &ApplicationSupportDirectory::instance()
{
    return *registeredService;
}

void ApplicationSupportDirectory::registerService(const ApplicationSupportDirectory *service)
{
    // Null brings back the standard service, so instance() always has something to dereference.
    registeredService = service ? service : &standardService;
}

QString StandardApplicationSupportDirectory::path() const
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (path.isEmpty())
        throw ApplicationSupportDirectoryError("no per-user application data location on this system");
    // mkpath also creates missing parents, and it succeeds when the directory already exists.
    if (!QDir().mkpath(path))
        throw ApplicationSupportDirectoryError(("cannot create " + path).toStdString());
    return path;
}

} // namespace vorlane
