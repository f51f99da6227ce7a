/*
 * Shows the balance chart in a window of its own and saves its picture as PNG or SVG. The chart
 * gets the session's series once, at construction; after that FollowGame only hands it the stop
 * levels and so makes it catch up. Game changes reach FollowGame through a single-shot timer,
 * while setting changes and a new show of the window call it directly. Saving draws the chart into
 * memory with its own Render, then writes the bytes to the chosen file. The window observes the
 * session from the end of its constructor to its destructor, so the session must outlive it.
 */
#include "ui/fmGrafico.h"

#include "core/TextFile.h"
#include "session/Session.h"
#include "ui/BalanceChart.h"
#include "ui/FramePace.h"
#include "ui/MessageBoxes.h"
#include "ui/WindowFont.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>

namespace terzine {
namespace {

// The image is sized in device pixels but drawn in the chart's own units: a chart of 800 x 400 at
// ratio 1.5 gives 1200 x 600 pixels, while Render still works in 800 x 400.
QByteArray PngOf(const TBalanceChart& chart) {
    const qreal ratio = chart.devicePixelRatioF();
    QImage image(chart.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        chart.Render(painter, chart.size());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray SvgOf(const TBalanceChart& chart) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(chart.size());
    generator.setViewBox(QRect(QPoint(0, 0), chart.size()));
    generator.setTitle(TfrmGrafico::tr("Grafico"));
    {
        // The generator completes its document when painting ends, so the painter must be gone
        // before the bytes are returned.
        QPainter painter(&generator);
        chart.Render(painter, chart.size());
    }
    return bytes;
}

} // namespace

TfrmGrafico::TfrmGrafico(const TSession& session) : QWidget(nullptr, Qt::Window), Session(session) {
    setObjectName(QStringLiteral("frmGrafico"));
    setFont(WindowFont(15, false));
    resize(820, 480);

    chtCassa = new TBalanceChart(Session.Series(), this);
    chtCassa->setObjectName(QStringLiteral("chtCassa"));
    cmdTutto = new QPushButton(this);
    cmdTutto->setObjectName(QStringLiteral("cmdTutto"));
    cmdSalvaImmagine = new QPushButton(this);
    cmdSalvaImmagine->setObjectName(QStringLiteral("cmdSalvaImmagine"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdTutto);
    buttons->addWidget(cmdSalvaImmagine);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(chtCassa, 1);

    connect(cmdTutto, &QPushButton::clicked, chtCassa, &TBalanceChart::ShowWholeGame);
    connect(cmdSalvaImmagine, &QPushButton::clicked, this, &TfrmGrafico::cmdSalvaImmagineClick);
    FollowTimer = new QTimer(this);
    FollowTimer->setObjectName(QStringLiteral("tmrFollow"));
    FollowTimer->setSingleShot(true);
    FollowTimer->setInterval(kFrameMilliseconds);
    connect(FollowTimer, &QTimer::timeout, this, &TfrmGrafico::FollowGame);
    // Observing starts once the chart and the timer exist, because a notice may use both.
    Session.AddObserver(*this);
    Retranslate();
}

void TfrmGrafico::Retranslate() {
    setWindowTitle(tr("Grafico"));
    chtCassa->setAccessibleName(tr("Grafico della cassa"));
    chtCassa->setAccessibleDescription(
        tr("La cassa dopo ogni boule, con Stop Win, Stop Loss e puntata; + e - "
           "ingrandiscono, le frecce, Inizio e Fine spostano"));
    cmdTutto->setText(tr("Tutto"));
    cmdSalvaImmagine->setText(tr("Salva immagine"));
}

// Qt sends this event when a translator is installed or removed; texts already set on the controls
// do not change by themselves.
void TfrmGrafico::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

TfrmGrafico::~TfrmGrafico() {
    Session.RemoveObserver(*this);
}

// A run changes the game every millisecond: the chart takes it in at most
// once a frame, and a hidden chart waits for its next show.
void TfrmGrafico::GameChanged() {
    // A timer already waiting is not restarted: spins closer together than a frame would keep
    // putting off its timeout, and the chart would stand still during a fast run.
    if (isVisible() && !FollowTimer->isActive()) FollowTimer->start();
}

// The stop lines move at once, as the levels are confirmed.
void TfrmGrafico::SettingChanged(int32_t TGame::*, int32_t) {
    if (isVisible()) FollowGame();
}

void TfrmGrafico::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowGame();
}

void TfrmGrafico::FollowGame() {
    // Drops a refresh still pending, since this one already covers it.
    FollowTimer->stop();
    const TGame& game = Session.Game();
    chtCassa->Follow(game.StopWin, game.StopLoss);
}

void TfrmGrafico::cmdSalvaImmagineClick() {
    const QString name = ChooseImageFile();
    if (!name.isEmpty()) SaveImage(name);
}

QString TfrmGrafico::ChooseImageFile() {
    QFileDialog sd(this);
    sd.setObjectName(QStringLiteral("sdGrafico"));
    sd.setAcceptMode(QFileDialog::AcceptSave);
    sd.setFileMode(QFileDialog::AnyFile);
    sd.setDirectory(QDir::currentPath());
    const QString pngFilter = tr("Immagine PNG (*.png)");
    const QString svgFilter = tr("Immagine SVG (*.svg)");
    sd.setNameFilters({pngFilter, svgFilter});
    // A name typed without an extension takes the chosen kind's.
    sd.setDefaultSuffix(QStringLiteral("png"));
    // Only names without an extension are affected: "cassa" under the SVG filter becomes
    // "cassa.svg", while "cassa.png" stays as typed and is written as PNG.
    connect(&sd, &QFileDialog::filterSelected, &sd, [&sd, svgFilter](const QString& filter) {
        sd.setDefaultSuffix(filter == svgFilter ? QStringLiteral("svg") : QStringLiteral("png"));
    });
    if (sd.exec() != QDialog::Accepted) return {};
    return sd.selectedFiles().value(0);
}

// The kind follows the name's extension; any other extension is refused
// rather than written as something its name does not say.
void TfrmGrafico::SaveImage(const QString& name) {
    // Only the part after the last dot counts, in any case: "cassa.v2.PNG" gives "png", and a name
    // without a dot gives an empty kind, which is refused.
    const QString kind = QFileInfo(name).suffix().toLower();
    if (kind != QStringLiteral("png") && kind != QStringLiteral("svg")) {
        ShowPlainMessageBox(this, tr("Il nome del file deve finire in .png o .svg"));
        return;
    }
    const QByteArray bytes = kind == QStringLiteral("svg") ? SvgOf(*chtCassa) : PngOf(*chtCassa);
    try {
        // The length is passed along because PNG data contains zero bytes.
        WriteWholeFile(QFile::encodeName(name).toStdString(),
                       std::string_view(bytes.constData(), bytes.size()));
    } catch (const TIoError& error) {
        ShowIoErrorBox(this, error);
    }
}

} // namespace terzine
