#pragma once

#include "domain/layers/layer_definition.h"
#include "studio/link/layer_summary.h"
#include "studio/state/async_value.h"
#include "studio/state/widget_ref.h"

#include <QCoroTask>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QPushButton;
class QStackedWidget;

namespace vorlane {

class ElidedLabel;
class GridPreview;
class LayersController;
class TextLabel;
class WrappingLabel;

// The main area while a layer of the phone is selected: the layer fetched from the phone and drawn read-only,
// with the layer actions above it (Edit, Duplicate, Set active, Show or Hide, and Revert or Delete for a layer the
// user made or changed). The actions are available whatever the fetch has come to.
//
// The layer is fetched when the pane is made, again when a later configuration names another layer or another
// reload token, and on "Retry". The body keeps showing the last result (the grid or the error) until the newest
// request answers; only before the first result does it show a progress indicator. A result of a request that a
// newer one has replaced is dropped.
class LayerPreviewPane : public QWidget {
    Q_OBJECT

public:
    // parent must be inside a provider scope.
    LayerPreviewPane(LayerSummary layer, int reloadToken, std::function<void()> onEdit,
                     std::function<void()> onRefresh, std::function<void()> onCleared, QWidget *parent = nullptr);

    // The configuration of a later build of the shell: the header follows the layer at once, and the layer is
    // fetched again when its id or the reload token differs from the previous one.
    void setConfiguration(LayerSummary layer, int reloadToken, std::function<void()> onEdit,
                          std::function<void()> onRefresh, std::function<void()> onCleared);

    const LayerSummary &layer() const { return layer_; }
    int reloadToken() const { return reloadToken_; }

    // The layer actions by what they do: Show and Hide are one action, whose button follows the layer's flag, as
    // are Revert and Delete, whose button follows its kind.
    enum class Action { edit, duplicate, setActive, showOrHide, revertOrDelete };
    // The button of the action as the pane shows it for its layer, or null when the layer has none (a preset has
    // no Revert or Delete).
    QPushButton *actionButton(Action action) const;
    // The action whose button has the window's focus, if any.
    std::optional<Action> focusedAction() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // An outlined action of the header, with its label and its width when the label shows.
    struct ActionButton {
        QPushButton *button;
        QString label;
        int fullWidth;
    };

    // An outlined button with a leading glyph and a tooltip, appended to row; a destructive one is red.
    QPushButton *addActionButton(QBoxLayout *row, std::int64_t glyph, bool mirrored, const QString &label,
                                 const QString &tooltip, bool destructive, void (LayerPreviewPane::*pressed)());
    void build();
    // Shows the actions' labels when the header has room for them beside the name, else their glyphs alone
    // (the tooltip and the accessible name still say what each does).
    void fitActions();
    static void styleAction(const ActionButton &action, bool labelled);
    void load();
    QCoro::Task<> fetch(quint64 request, QString id);
    void showResult(const AsyncValue<LayerDefinition> &result);

    LayersController &layers() const;
    void duplicate();
    void setActive();
    void showOnPhone();
    void hideOnPhone();
    // Asks over the window whether to delete (or revert) the layer. The question outlives the pane if the shell
    // replaces it meanwhile, and its answer goes to the layer it named.
    void confirmDelete();

    WidgetRef ref_;
    LayerSummary layer_;
    int reloadToken_;
    std::function<void()> onEdit_;
    std::function<void()> onRefresh_;
    std::function<void()> onCleared_;
    // Counts the fetches started; only the latest one's result is shown.
    quint64 fetches_ = 0;

    ElidedLabel *name_;
    WrappingLabel *kind_;
    QPushButton *editButton_ = nullptr;
    QPushButton *duplicateButton_ = nullptr;
    QPushButton *setActiveButton_ = nullptr;
    std::vector<ActionButton> actions_;
    bool actionsLabelled_ = true;
    QPushButton *showButton_ = nullptr;
    QPushButton *hideButton_ = nullptr;
    QPushButton *revertButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QStackedWidget *body_;
    QWidget *waiting_;
    QWidget *failure_;
    TextLabel *errorText_;
    GridPreview *grid_;
};

} // namespace vorlane
