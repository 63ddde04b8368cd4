/*
 * Finds QR codes in a picture with the zbar library. The picture is converted to tightly packed
 * 8-bit grey rows and handed to a scanner set to read only QR codes, and each decoded symbol's
 * bytes are returned as UTF-8 text.
 */
#include "tests/ui/qr_decoder.h"

#include <zbar.h>

#include <memory>

namespace vorlane::test {

std::vector<QString> decodeQrCodes(const QImage &picture)
{
    using namespace zbar; // the C interface, which the header puts in this namespace for C++
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The decoder wants the rows packed, without the padding a QImage may keep at their ends.
    QByteArray pixels;
    pixels.reserve(grey.width() * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());

    const std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    // Turns every symbology off and then only QR on, so other barcodes in the picture are not
    // reported.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> image(zbar_image_create(),
                                                                             &zbar_image_destroy);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), static_cast<unsigned>(grey.width()), static_cast<unsigned>(grey.height()));
    // No cleanup handler is passed; pixels owns the buffer and, being declared first, outlives the
    // image.
    zbar_image_set_data(image.get(), pixels.constData(), static_cast<unsigned long>(pixels.size()), nullptr);

    std::vector<QString> texts;
    // Zero means no symbol was found and a negative value an error; both give an empty list.
    if (zbar_scan_image(scanner.get(), image.get()) <= 0)
        return texts;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar_symbol_next(symbol)) {
        // The data length is passed, so the text is not cut at an embedded zero byte.
        texts.push_back(QString::fromUtf8(zbar_symbol_get_data(symbol),
                                          static_cast<qsizetype>(zbar_symbol_get_data_length(symbol))));
    }
    return texts;
}

} // namespace vorlane::test
