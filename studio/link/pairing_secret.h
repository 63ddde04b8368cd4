#pragma once

#include <QString>

namespace vorlane {

// A new pairing secret: 16 lower-case hexadecimal digits from the system's secure random source.
QString generatePairingSecret();

// Stores secret in "link_secret" in the application-support directory, for the user alone, replacing the file as a
// whole: whoever reads it finds the old secret or the new one. Throws when it cannot; the file is then left as it was.
void storePairingSecret(const QString &secret);

// The secret kept in "link_secret" in the application-support directory, or a new one stored there when the file
// is missing or does not hold 16 characters after trimming. Never fails: when the directory or the file cannot be
// used, the answer is a new secret that is not stored, so pairing still works for this run.
QString loadOrCreatePairingSecret();

} // namespace vorlane
