#pragma once

#include "studio/state/widget_ref.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QStackedWidget;

namespace vorlane {

class ElidedLabel;
class GlyphLabel;
class QrCodeView;

// The screen through which a phone pairs: the QR code of the link's pairing URL (a spinner until the studio knows
// its address and secret), the link state in words, and the pairing actions: "Unlink" while linked, "New QR
// code", and "Back to layers" while linked when the shell gives a way back. It keeps no pairing data: it shows
// the link server's and the link controller's current values at every build, and builds again on every
// link-state event and every change of the linked phone's label.
class PairingView : public QWidget {
    Q_OBJECT

public:
    // Must be created inside a provider scope. onBack may be empty.
    explicit PairingView(std::function<void()> onBack, QWidget *parent);

    // A later build of the shell: the new way back (or none), and a build of this screen.
    void setOnBack(std::function<void()> onBack);

    QrCodeView *qrCode() const { return qrCode_; }
    // Whether the spinner stands in the card in place of the QR code.
    bool showsProgress() const;
    QString statusText() const;

private:
    void initState();
    void build();
    QWidget *makeContent();

    WidgetRef ref_;
    std::function<void()> onBack_;
    QStackedWidget *square_ = nullptr;
    QWidget *progressPage_ = nullptr;
    QrCodeView *qrCode_ = nullptr;
    GlyphLabel *statusGlyph_ = nullptr;
    ElidedLabel *status_ = nullptr;
    QPushButton *unlink_ = nullptr;
    QWidget *gapBelowUnlink_ = nullptr;
    QPushButton *newQrCode_ = nullptr;
    QWidget *gapAboveBack_ = nullptr;
    QPushButton *back_ = nullptr;
};

} // namespace vorlane
