/*
 * Builds a page with a Back button that pops this page off its PageNavigator, and a large title
 * showing the initial layer's display name, or "My Layer" when there is no layer. A stretch keeps
 * both at the top.
 */
#include "studio/ui/editor_screen.h"

#include "studio/ui/page_navigator.h"
#include "studio/ui/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlane {

EditorScreen::EditorScreen(std::optional<LayerDefinition> initialLayer, QWidget *parent)
    : QWidget(parent)
    , initialLayer_(std::move(initialLayer))
{
    auto *layout = new QVBoxLayout(this);
    QPushButton *back = makeButton(ButtonKind::text, QStringLiteral("Back"), 0xE5C4, this);
    connect(back, &QPushButton::clicked, this, [this] {
        // When the page is not inside a navigator, Back does nothing.
        if (PageNavigator *navigator = PageNavigator::of(this))
            navigator->pop(this);
    });
    layout->addWidget(back, 0, Qt::AlignLeft);
    auto *name = new QLabel(initialLayer_ ? QString::fromStdString(initialLayer_->displayName)
                                          : QStringLiteral("My Layer"),
                            this);
    name->setFont(studioFont(TextRole::titleLarge));
    layout->addWidget(name);
    layout->addStretch();
}

} // namespace vorlane
