/*
 * Presents a list of study figures as a read-only table, one row a figure. SetFigures replaces the
 * rows and decides whether the exact column exists, in one model reset. After that, data answers
 * by role and takes its text from Caption, ValueText, IntervalText or ExactText, the last three
 * formatting through LocaleNumber. No formatted text is stored, so Retranslate only signals that
 * cells and headers changed.
 */
#include "ui/StudyFiguresModel.h"

#include <QBrush>
#include <QLocale>

namespace terzine {
namespace {

const QString kNoValue = QStringLiteral("–");

// The window's estimates and its exact column, each with the digits the
// table of figures gives that output.
constexpr TFigureOutput kEstimate = TFigureOutput::Window;
constexpr TFigureOutput kExact = TFigureOutput::Beside;

QString LocaleNumber(double value, const TStudyFigure& figure, TFigureOutput output) {
    const QLocale locale;
    const int decimals = FigureDecimals(figure.Figure, output);
    // A Share is stored as a fraction and a Percent already in hundredths, so only the first is
    // scaled: with two decimals, a Share of 0.8895 and a Percent of 88.95 both read 88,95% in
    // Italian.
    if (figure.Unit == TFigureUnit::Share)
        return locale.toString(100 * value, 'f', decimals) + locale.percent();
    if (figure.Unit == TFigureUnit::Percent)
        return locale.toString(value, 'f', decimals) + locale.percent();
    return locale.toString(value, 'f', decimals);
}

QString LocaleNumber(const std::optional<double>& value, const TStudyFigure& figure,
                     TFigureOutput output) {
    // The dereferenced call picks the overload for a plain double, so this does not call itself.
    return value ? LocaleNumber(*value, figure, output) : kNoValue;
}

// False when the interval or the exact value is missing: with nothing to compare, a figure is not
// marked.
bool ExactOutside(const TStudyFigure& figure) {
    return figure.Interval && figure.Exact && !figure.Interval->Contains(*figure.Exact);
}

} // namespace

void TStudyFiguresModel::SetFigures(std::vector<TStudyFigure> figures, bool withExact) {
    // A full reset rather than row signals, because withExact can change the number of columns
    // too.
    beginResetModel();
    Figures = std::move(figures);
    WithExact = withExact;
    endResetModel();
}

void TStudyFiguresModel::Retranslate() {
    // An empty table is skipped because its last row would be -1, which has no valid index. Naming
    // no roles tells views that all of them may have changed.
    if (!Figures.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TStudyFiguresModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(Figures.size());
}

int TStudyFiguresModel::columnCount(const QModelIndex& parent) const {
    // The exact column is the last one, so leaving it out does not renumber the others.
    return parent.isValid() ? 0 : WithExact ? 4 : 3;
}

QVariant TStudyFiguresModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid, foreign and out-of-range indexes before the row is used to subscript
    // Figures.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const TStudyFigure& figure = Figures[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == kFigureColumn) return Caption(figure.Figure);
        if (column == kValueColumn) return ValueText(figure);
        if (column == kIntervalColumn) return IntervalText(figure);
        return ExactText(figure);
    case Qt::TextAlignmentRole:
        if (column == kFigureColumn) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Red and the tooltip below depend on the same test, so a red value has its explanation.
    case Qt::ForegroundRole:
        if (column == kExactColumn && ExactOutside(figure)) return QBrush(Qt::red);
        return {};
    case Qt::ToolTipRole:
        if (column == kExactColumn && ExactOutside(figure))
            return tr("Il valore esatto cade fuori dall'intervallo al 95%.");
        return {};
    case kFigureRole:
        return static_cast<int>(figure.Figure);
    // Gives the stored number, not the shown one: a Share stays 0.8895 here though its text says
    // 88,95%. The caption and interval columns have no single number and yield an invalid
    // QVariant.
    case kNumberRole: {
        const std::optional<double> number = column == kValueColumn   ? figure.Value
                                             : column == kExactColumn ? figure.Exact
                                                                      : std::nullopt;
        return number ? QVariant(*number) : QVariant();
    }
    default:
        return {};
    }
}

QVariant TStudyFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case kFigureColumn:
        return tr("Grandezza");
    case kValueColumn:
        return tr("Valore");
    case kIntervalColumn:
        return tr("Intervallo al 95%");
    case kExactColumn:
        return tr("Esatto");
    default:
        return {};
    }
}

QString TStudyFiguresModel::ValueText(const TStudyFigure& figure) const {
    const QString value = LocaleNumber(figure.Value, figure, kEstimate);
    // Games is optional: without it the value stands alone, with no empty brackets.
    if (!figure.Games) return value;
    // A share beside the games it counts, as "88,95% (8.895)".
    return QStringLiteral("%1 (%2)").arg(
        value, QLocale().toString(static_cast<qulonglong>(*figure.Games)));
}

QString TStudyFiguresModel::IntervalText(const TStudyFigure& figure) const {
    if (!figure.Interval) return kNoValue;
    // Both ends use kEstimate, the same digits as the value column, so the three numbers can be
    // compared as written.
    return QStringLiteral("%1 – %2").arg(LocaleNumber(figure.Interval->Low, figure, kEstimate),
                                         LocaleNumber(figure.Interval->High, figure, kEstimate));
}

QString TStudyFiguresModel::ExactText(const TStudyFigure& figure) const {
    // Two kinds of absence look different: a figure that has no exact form leaves the cell blank,
    // while one that has it but no value yet shows the dash.
    return figure.HasExact ? LocaleNumber(figure.Exact, figure, kExact) : QString();
}

QString TStudyFiguresModel::Caption(TFigure figure) const {
    switch (figure) {
    case TFigure::Games:
        return tr("Partite giocate");
    case TFigure::Won:
        return tr("Vinte");
    case TFigure::Lost:
        return tr("Perse");
    case TFigure::WonAndLost:
        return tr("Vinte e perse insieme");
    case TFigure::Unfinished:
        return tr("Non finite");
    case TFigure::WonSpinsMean:
        return tr("Boules fino alla fine delle vinte, media");
    case TFigure::WonSpinsMedian:
        return tr("Boules fino alla fine delle vinte, mediana");
    case TFigure::WonSpinsP95:
        return tr("Boules fino alla fine delle vinte, 95° percentile");
    case TFigure::LostSpinsMean:
        return tr("Boules fino alla fine delle perse, media");
    case TFigure::LostSpinsMedian:
        return tr("Boules fino alla fine delle perse, mediana");
    case TFigure::LostSpinsP95:
        return tr("Boules fino alla fine delle perse, 95° percentile");
    case TFigure::MeanBalance:
        return tr("Saldo netto medio per partita");
    case TFigure::MeanLowestBalance:
        return tr("Saldo minimo medio");
    case TFigure::LowestBalanceP5:
        return tr("Saldo minimo, 5° percentile");
    case TFigure::WorstBalance:
        return tr("Saldo minimo peggiore");
    case TFigure::MeanHighestStake:
        return tr("Puntata massima media");
    case TFigure::HighestStake:
        return tr("Puntata più alta");
    case TFigure::MeanAttacks:
        return tr("Boules in attacco per partita, media");
    case TFigure::TotalSpins:
        return tr("Boules giocate");
    case TFigure::Staked:
        return tr("Totale puntato");
    case TFigure::Net:
        return tr("Risultato netto");
    case TFigure::Cost:
        return tr("Costo osservato sul puntato");
    case TFigure::CostError:
        return tr("Errore standard del costo");
    case TFigure::WheelEdge:
        return tr("Vantaggio del banco (1/37)");
    }
    // Reached only by a value outside the cases above. As the switch has no default, a compiler's
    // switch warning can point out a TFigure added without a caption.
    return {};
}

} // namespace terzine
