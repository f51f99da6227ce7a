/*
 * Turns the cells of a sweep into a read-only table whose text is made on demand from the stored
 * cells. The columns are the cell number, one for each swept setting, the games, then three for
 * each figure. Both data and headers work out from the column number alone what to show, so the
 * two must agree on that layout. SetCells replaces everything, while SetExact fills in a single
 * row later.
 */
#include "ui/SweepCellsModel.h"

#include "ui/GameTexts.h"

#include <QBrush>
#include <QLocale>

namespace terzine {
namespace {

const QString kNoValue = QStringLiteral("–");

// The order is the column order within a figure, and kParts, being last, is their count.
// ExactColumn in the header adds 2 to the value column, so it relies on kExact staying 2.
enum TPart { kValue, kInterval, kExact, kParts };

} // namespace

// Unit only decides whether a percent sign follows: an empty one gives the bare number, any other
// the locale's own sign.
QString LocaleFigure(TSweepFigure figure, double value) {
    const QLocale locale;
    const TSweepFigureInfo& info = InfoOf(figure);
    const QString number = locale.toString(value, 'f', info.Decimals);
    return *info.Unit ? number + locale.percent() : number;
}

void TSweepCellsModel::SetCells(const TSweepConfig& config, std::vector<TSweepCell> cells) {
    // A full reset, because a different number of axes also changes the number of columns.
    beginResetModel();
    Axes.clear();
    for (const TSweepAxis& axis : config.Grid.Axes())
        Axes.push_back(axis.Setting);
    Shown = std::move(cells);
    endResetModel();
}

void TSweepCellsModel::SetExact(uint64_t cell, const TExactBeside& exact) {
    // A row is taken to be the cell's index, so a call for a cell beyond the list, or for a row
    // holding another index, is ignored.
    if (cell >= Shown.size() || Shown[cell].Index != cell) return;
    Shown[cell].Exact = exact;
    const int row = static_cast<int>(cell);
    // The whole row is announced, as the new value affects text, colour, tooltip and number
    // together.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TSweepCellsModel::Retranslate() {
    // With no rows there is no valid last index to announce, but the headers still exist and are
    // refreshed.
    if (!Shown.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TSweepCellsModel::ValueColumn(TSweepFigure figure) const {
    // With two axes the figures start at column 4, so the figure numbered 1 has its value at 4 + 3
    // * 1 = 7, its interval at 8 and its exact value at 9.
    return FirstFigureColumn() + kParts * static_cast<int>(figure);
}

int TSweepCellsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell of the table, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(Shown.size());
}

int TSweepCellsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0
                            : FirstFigureColumn() + kParts * static_cast<int>(kSweepFigureCount);
}

QVariant TSweepCellsModel::data(const QModelIndex& index, int role) const {
    // Rejects an invalid or out-of-range index before the row and column are used to index the
    // vectors below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const TSweepCell& cell = Shown[static_cast<size_t>(index.row())];
    const int column = index.column();
    if (column >= FirstFigureColumn()) return FigureData(cell, column, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (column == 0)
        return QString::number(cell.Index) + (cell.Summary.Partial ? QStringLiteral("*") : "");
    if (column == GamesColumn())
        return QLocale().toString(static_cast<qulonglong>(cell.Summary.Games));
    // Column 0 and the games are already handled, so the column is from 1 to the number of axes,
    // and column 1 is the first axis.
    return QString::number(cell.Config.Settings[Axes[static_cast<size_t>(column - 1)]]);
}

// Reverses ValueColumn: with two axes, column 9 gives offset 5, hence figure 5 / 3 = 1 and part 5
// % 3 = 2, the exact value.
QVariant TSweepCellsModel::FigureData(const TSweepCell& cell, int column, int role) const {
    const int offset = column - FirstFigureColumn();
    const auto figure = static_cast<TSweepFigure>(offset / kParts);
    const int part = offset % kParts;
    // Stays empty for the interval column, which therefore has no kNumberRole value and builds its
    // text separately.
    const std::optional<double> value = part == kValue   ? FigureValue(figure, cell)
                                        : part == kExact ? FigureExact(figure, cell)
                                                         : std::nullopt;
    switch (role) {
    case Qt::DisplayRole:
        if (part == kInterval) {
            const std::optional<TInterval> interval = FigureInterval(figure, cell);
            if (!interval) return kNoValue;
            return QStringLiteral("%1 – %2").arg(LocaleFigure(figure, interval->Low),
                                                 LocaleFigure(figure, interval->High));
        }
        return value ? LocaleFigure(figure, *value) : kNoValue;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Only the exact column is marked; the value and interval beside it keep the default
        // colour.
        if (part == kExact && ExactOutsideInterval(figure, cell)) return QBrush(Qt::red);
        return {};
    case Qt::ToolTipRole:
        if (part == kExact && ExactOutsideInterval(figure, cell))
            return tr("Il valore esatto cade fuori dall'intervallo al 95%.");
        return {};
    case kNumberRole:
        // The unrounded number, while the displayed text is cut to the figure's decimals; an
        // invalid variant stands for no value.
        return value ? QVariant(*value) : QVariant();
    default:
        return {};
    }
}

QVariant TSweepCellsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows get no header, since column 0 already carries the cell number.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return HeaderText(section);
}

QString TSweepCellsModel::HeaderText(int section) const {
    if (section == 0) return tr("Cella");
    // The tests run from left to right, so this one can leave out the lower bound: section 0 has
    // already returned.
    if (section <= static_cast<int>(Axes.size()))
        return CaptionOf(Axes[static_cast<size_t>(section - 1)]);
    if (section == GamesColumn()) return tr("Partite");
    const int offset = section - FirstFigureColumn();
    const QString caption = Caption(static_cast<TSweepFigure>(offset / kParts));
    switch (offset % kParts) {
    case kValue:
        return caption;
    case kInterval:
        return tr("%1, 95%").arg(caption);
    default:
        return tr("%1, esatto").arg(caption);
    }
}

QString TSweepCellsModel::Caption(TSweepFigure figure) {
    switch (figure) {
    case TSweepFigure::WonPercent:
        return tr("Vinte");
    case TSweepFigure::LostPercent:
        return tr("Perse");
    case TSweepFigure::UnfinishedPercent:
        return tr("Non finite");
    case TSweepFigure::MeanNet:
        return tr("Saldo netto medio per partita");
    case TSweepFigure::CostPercent:
        return tr("Costo sul puntato");
    case TSweepFigure::MeanSpins:
        return tr("Boules fino alla fine, media");
    case TSweepFigure::LowestP5:
        return tr("Saldo minimo, 5° percentile");
    case TSweepFigure::MeanAttacks:
        return tr("Boules in attacco per partita, media");
    }
    // Reached only by a value outside the listed figures; without a default case, compilers can
    // warn when a new figure has no caption.
    return {};
}

} // namespace terzine
