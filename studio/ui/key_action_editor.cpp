/*
 * Shows a key editor with Close at the top right and Delete and Apply at the bottom. Each button
 * calls the callback given for it. Apply hands back the key the panel currently holds, which
 * setSmartKey replaces between applies.
 */
#include "studio/ui/key_action_editor.h"

#include "studio/ui/theme.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vorlane {

KeyEditorPanel::KeyEditorPanel(SmartKey smartKey, std::function<void(SmartKey)> onApply,
                               std::function<void()> onDelete, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , smartKey_(std::move(smartKey))
    , onApply_(std::move(onApply))
    , onDelete_(std::move(onDelete))
    , onClose_(std::move(onClose))
{
    auto *layout = new QVBoxLayout(this);
    // These code points are the same as glyphs::close and glyphs::deleteOutline. Apply gets no
    // icon.
    QPushButton *close = makeButton(ButtonKind::text, QStringLiteral("Close"), 0xE16A, this);
    QPushButton *remove = makeButton(ButtonKind::text, QStringLiteral("Delete"), 0xE1BB, this);
    QPushButton *apply = makeButton(ButtonKind::filled, QStringLiteral("Apply"), std::nullopt, this);
    connect(close, &QPushButton::clicked, this, [this] { onClose_(); });
    connect(remove, &QPushButton::clicked, this, [this] { onDelete_(); });
    // The lambda reads smartKey_ at click time, so a key set by setSmartKey since construction is
    // the one passed.
    connect(apply, &QPushButton::clicked, this, [this] { onApply_(smartKey_); });
    layout->addWidget(close, 0, Qt::AlignRight);
    layout->addStretch();
    layout->addWidget(remove);
    layout->addWidget(apply);
}

void KeyEditorPanel::setSmartKey(SmartKey smartKey)
{
    smartKey_ = std::move(smartKey);
}

} // namespace vorlane
