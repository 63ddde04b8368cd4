// The editor canvas at its largest: an 8 by 8 grid of 64 keys in the canvas area of the standard window. Measures
// one rebuild (packing the keys and drawing the grid, the cells and the highlight), once after an edit of one key
// (the edit packs the keys again; the cells that did not change are reused) and once with every cell new (the editor
// opening, the window resized), and
// one move of a drag over the grid, both when the highlight moves (state change and repaint) and when it stays
// (nothing to draw). A drag feels immediate while a rebuild stays well under one frame of 16 ms.
#include "domain/layers/grid_packing.h"
#include "studio/ui/editor/editor_canvas.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/models/editor_drag_data.h"
#include "studio/ui/models/editor_state.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace vorlane {
namespace {

// The canvas area of the 1100 by 700 window: less the side panel and the app bar.
constexpr QSize areaSize(800, 644);

// Half the keys are placed where they were put, half flow into the cells left over, as in a layer that was edited.
EditorState fullGrid()
{
    LayerDefinition layer;
    layer.columns = 8;
    layer.rows = 8;
    for (int i = 0; i < 64; ++i) {
        SmartKey key = EditorState::newWidget(i % 9 == 0 ? LayerWidgetType::toggle : LayerWidgetType::key);
        key.label = "K" + std::to_string(i);
        if (i % 2 == 0)
            key = key.withPosition(i % 8, i / 8);
        layer.keys.push_back(key);
    }
    EditorState state(layer);
    state.select(10);
    return state;
}

class CanvasBench {
public:
    CanvasBench()
        : state(fullGrid())
        , canvas(state)
        , image(areaSize, QImage::Format_ARGB32_Premultiplied)
    {
        canvas.resize(areaSize);
    }

    void paint()
    {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        canvas.render(&painter);
    }

    EditorState state;
    EditorCanvas canvas;
    QImage image;
};

void BM_CanvasRebuild(benchmark::State &run)
{
    CanvasBench bench;
    for (auto _ : run) {
        bench.state.replace(12, bench.state.keys()[12]);
        bench.canvas.rebuild();
        bench.paint();
        benchmark::DoNotOptimize(bench.image.constBits());
    }
    run.counters["keys_shown"] = double(bench.canvas.placed().size());
}
BENCHMARK(BM_CanvasRebuild)->Unit(benchmark::kMicrosecond);

void BM_CanvasRebuildAllCellsNew(benchmark::State &run)
{
    CanvasBench bench;
    int round = 0;
    for (auto _ : run) {
        run.PauseTiming();
        ++round;
        for (int i = 0; i < static_cast<int>(bench.state.keys().size()); ++i) {
            SmartKey key = bench.state.keys()[i];
            key.label = "K" + std::to_string(i) + "." + std::to_string(round);
            bench.state.replace(i, std::move(key));
        }
        run.ResumeTiming();
        bench.canvas.rebuild();
        bench.paint();
        benchmark::DoNotOptimize(bench.image.constBits());
    }
}
BENCHMARK(BM_CanvasRebuildAllCellsNew)->Unit(benchmark::kMicrosecond);

void BM_Packing(benchmark::State &run)
{
    const EditorState state = fullGrid();
    for (auto _ : run)
        benchmark::DoNotOptimize(packWidgets(state.cols(), state.rows(), state.keys()));
}
BENCHMARK(BM_Packing)->Unit(benchmark::kMicrosecond);

// A placed key dragged over the grid. With moving set, every move crosses to another cell, so the highlight moves
// and the canvas is drawn again; otherwise the pointer stays within one cell and nothing changes.
void dragMove(benchmark::State &run, bool moving)
{
    CanvasBench bench;
    const QRectF grid = bench.canvas.gridRect();
    const QSizeF cell(grid.width() / 8, grid.height() / 8);
    const EditorDragData data{12, QPointF(cell.width() / 2, cell.height() / 2)};
    const std::unique_ptr<QMimeData> mime(data.toMimeData());
    const auto pointerAt = [&](qreal col, qreal row) {
        return (grid.topLeft() + QPointF((col + 0.5) * cell.width(), (row + 0.5) * cell.height())).toPoint();
    };
    QDragEnterEvent enter(pointerAt(4, 1), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bench.canvas, &enter);

    int step = 0;
    for (auto _ : run) {
        const QPoint pointer = moving ? pointerAt(step % 2 == 0 ? 2 : 5, 3) : pointerAt(2.1 + (step % 2) * 0.1, 3);
        QDragMoveEvent move(pointer, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bench.canvas, &move);
        if (moving)
            bench.paint();
        ++step;
    }
    run.counters["highlight_col"] = bench.state.hover() ? bench.state.hover()->col : -1;
}

void BM_DragMoveToAnotherCell(benchmark::State &run)
{
    dragMove(run, true);
}
BENCHMARK(BM_DragMoveToAnotherCell)->Unit(benchmark::kMicrosecond);

void BM_DragMoveWithinACell(benchmark::State &run)
{
    dragMove(run, false);
}
BENCHMARK(BM_DragMoveWithinACell)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vorlane

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vorlane::applyStudioTheme(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
