#pragma once

#include "report/SweepFigures.h"

#include <QAbstractTableModel>

#include <vector>

namespace terzine {

// A sweep's cells for a table, one row a cell in grid order: its number
// (a partial cell marked "*"), the settings swept, its games, then for
// every figure its value, its 95% interval and its exact value. An exact
// value outside its interval is shown in red, as in the study's table.
// Numbers are formatted in the default locale as they are shown, so that
// Retranslate() is all a language change needs.
class TSweepCellsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The figure's value as a number, in the value and exact columns.
    static constexpr int kNumberRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void SetCells(const TSweepConfig& config, std::vector<TSweepCell> cells);
    void Clear() { SetCells({}, {}); }
    // A cell's exact answer found while its games are still to play; the
    // cells must be those of the whole grid, in grid order.
    void SetExact(uint64_t cell, const TExactBeside& exact);
    const std::vector<TSweepCell>& Cells() const { return Shown; }
    void Retranslate();

    int GamesColumn() const { return 1 + static_cast<int>(Axes.size()); }
    // The column of a figure's value; its interval and exact value follow.
    int ValueColumn(TSweepFigure figure) const;
    int ExactColumn(TSweepFigure figure) const { return ValueColumn(figure) + 2; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The figure's name in the window's language.
    static QString Caption(TSweepFigure figure);

  private:
    int FirstFigureColumn() const { return 2 + static_cast<int>(Axes.size()); }
    QVariant FigureData(const TSweepCell& cell, int column, int role) const;
    QString HeaderText(int section) const;

    std::vector<TSetting> Axes;
    std::vector<TSweepCell> Shown;
};

// A figure's value as the window writes it: "88,95%" in Italian.
QString LocaleFigure(TSweepFigure figure, double value);

} // namespace terzine
