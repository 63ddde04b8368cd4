#pragma once

#include <QString>

#include <stdexcept>

namespace vorlane {

class ApplicationSupportDirectoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-user application-support directory, a platform service that the host registers.
// path() makes sure that the directory exists, with any missing parents, before it answers,
// and throws ApplicationSupportDirectoryError when no such directory can be given.
class ApplicationSupportDirectory {
public:
    virtual ~ApplicationSupportDirectory() = default;
    virtual QString path() const = 0;

    // The service the host registered; the standard per-user location until then.
    static const ApplicationSupportDirectory &instance();
    // Called by the host at start-up, and by tests. The service must outlive its use.
    static void registerService(const ApplicationSupportDirectory *service);
};

// The standard service: Qt's per-user application data location.
class StandardApplicationSupportDirectory : public ApplicationSupportDirectory {
public:
    QString path() const override;
};

} // namespace vorlane
