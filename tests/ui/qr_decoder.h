#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace vorlane::test {

// The texts of the QR codes that an independent decoder finds in the picture, in the decoder's order.
std::vector<QString> decodeQrCodes(const QImage &picture);

} // namespace vorlane::test
