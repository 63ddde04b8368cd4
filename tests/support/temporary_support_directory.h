#pragma once

#include "studio/platform/application_support_directory.h"

#include <QTemporaryDir>

namespace vorlane::test {

// Keeps the pairing secret of a test out of the user's own directory: registered while it lives.
class TemporarySupportDirectory : public ApplicationSupportDirectory {
public:
    TemporarySupportDirectory() { registerService(this); }
    ~TemporarySupportDirectory() override { registerService(nullptr); }
    QString path() const override { return directory_.path(); }

private:
    QTemporaryDir directory_;
};

} // namespace vorlane::test
