#pragma once

#include "study/StudyHistogram.h"

#include <QString>
#include <QWidget>

class QPainter;

namespace terzine {

// A histogram drawn as bars over the bins that hold values, with the range
// they cover beneath and zero marked: losses red, gains green.
class THistogramView : public QWidget {
    Q_OBJECT
  public:
    explicit THistogramView(QWidget* parent);

    // The title its owner gives it in the current language.
    void SetCaption(const QString& caption);

    void SetHistogram(const TGrowingHistogram& histogram);
    void Clear();
    const TGrowingHistogram& Histogram() const { return Shown; }

    QSize sizeHint() const override { return {380, 220}; }
    QSize minimumSizeHint() const override { return {220, 150}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void DrawBars(QPainter& painter, const QRect& plot) const;
    void DrawAxis(QPainter& painter, const QRect& plot) const;

    QString Caption;
    TGrowingHistogram Shown;
};

} // namespace terzine
