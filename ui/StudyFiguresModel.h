#pragma once

#include "report/StudyFigures.h"

#include <QAbstractTableModel>

#include <vector>

namespace terzine {

// A study's figures for a table: figure, value, 95% interval and, when the
// study has an exact answer, the exact value. Captions are translated and
// numbers formatted in the default locale as they are shown, so that
// Retranslate() is all a language change needs.
class TStudyFiguresModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum TColumn { kFigureColumn, kValueColumn, kIntervalColumn, kExactColumn };
    // The figure's value as a number, for the value and exact columns.
    static constexpr int kNumberRole = Qt::UserRole;
    // The row's TFigure, whatever the language.
    static constexpr int kFigureRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void SetFigures(std::vector<TStudyFigure> figures, bool withExact);
    void Clear() { SetFigures({}, false); }
    // Shows the captions and numbers again in the current language.
    void Retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QString Caption(TFigure figure) const;
    QString ValueText(const TStudyFigure& figure) const;
    QString IntervalText(const TStudyFigure& figure) const;
    QString ExactText(const TStudyFigure& figure) const;

    std::vector<TStudyFigure> Figures;
    bool WithExact = false;
};

} // namespace terzine
