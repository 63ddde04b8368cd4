#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QString>

#include <optional>

namespace vorlane {

// The link state at the top of the sidebar: the linked phone's label in green, or "Not linked" in red, as one
// button that opens and closes the pairing screen.
class LinkPill : public QAbstractButton {
    Q_OBJECT

public:
    explicit LinkPill(QWidget *parent = nullptr);

    const std::optional<QString> &peerName() const { return peerName_; }
    void setPeerName(std::optional<QString> peerName);
    // The status text: the label, or "Not linked".
    QString statusText() const;
    QRgb statusColor() const;

    // Where everything is drawn at the pill's current size.
    struct Parts {
        QRectF statusGlyph;
        QRectF text;
        QRectF trailingGlyph;
    };
    Parts parts() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> peerName_;
};

} // namespace vorlane
