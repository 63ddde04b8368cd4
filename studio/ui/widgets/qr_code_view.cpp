/*
 * Encodes the text into a QR symbol once per change and keeps its modules as a row-major list of
 * dark flags. Painting fills a rectangle for each dark module, with edges rounded from one shared
 * grid so that the modules tile the area inside the margin.
 */
#include "studio/ui/widgets/qr_code_view.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/ui_logging.h"

#include <QPainter>

#include <qrcodegen.hpp>

#include <cmath>
#include <exception>

namespace vorlane {

QrCodeView::QrCodeView(int side, int quietMargin, QWidget *parent)
    : QWidget(parent)
    , side_(side)
    , quietMargin_(quietMargin)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("qr code"));
}

void QrCodeView::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    // Reset before encoding, so a failed or empty text leaves no modules and painting draws only
    // the white square.
    moduleCount_ = 0;
    dark_.clear();
    if (!text.isEmpty()) {
        try {
            using qrcodegen::QrCode;
            const QByteArray utf8 = text.toUtf8();
            // Level L exactly: the encoder would otherwise raise the level whenever the text still fits the
            // same version.
            const QrCode symbol = QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(utf8.constData()),
                                                         QrCode::Ecc::LOW, QrCode::MIN_VERSION, QrCode::MAX_VERSION,
                                                         -1, false);
            moduleCount_ = symbol.getSize();
            // One flag per module, e.g. 441 for a 21-module symbol; getModule takes the column
            // first, so the filling order is row by row.
            dark_.reserve(static_cast<std::size_t>(moduleCount_ * moduleCount_));
            for (int row = 0; row < moduleCount_; ++row) {
                for (int column = 0; column < moduleCount_; ++column)
                    dark_.push_back(symbol.getModule(column, row));
            }
        } catch (const std::exception &error) {
            qCWarning(lcUi) << "no QR code for a text of" << text.size() << "characters:" << error.what();
        }
    }
    update();
}

int QrCodeView::edge(int index) const
{
    const double inner = side_ - 2 * quietMargin_;
    // Each edge is rounded from the exact fraction of the inner side, so neighbours meet. For
    // example, with side 200, margin 10 and 21 modules, inner is 180, edge(1) = 10 + lround(8.57)
    // = 19 and edge(2) = 10 + lround(17.14) = 27.
    return quietMargin_ + static_cast<int>(std::lround(index * inner / moduleCount_));
}

QRect QrCodeView::moduleRect(int column, int row) const
{
    if (moduleCount_ == 0)
        return {};
    // QRect's corner points are inclusive, hence the minus one: a module ends on the pixel just
    // before the next module's edge.
    return QRect(QPoint(edge(column), edge(row)), QPoint(edge(column + 1) - 1, edge(row + 1) - 1));
}

QSize QrCodeView::sizeHint() const
{
    return QSize(side_, side_);
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, side_, side_), argbColor(colors::white));
    const QColor black = argbColor(colors::black);
    for (int row = 0; row < moduleCount_; ++row) {
        for (int column = 0; column < moduleCount_; ++column) {
            if (dark_[static_cast<std::size_t>(row * moduleCount_ + column)])
                painter.fillRect(moduleRect(column, row), black);
        }
    }
}

} // namespace vorlane
