// The main window's controls, at their places at 96 dots per inch.
#include "ui/Controls.h"
#include "ui/SideWindows.h"
#include "ui/SpinListView.h"
#include "ui/WindowColours.h"
#include "ui/WindowFont.h"
#include "ui/fmMain.h"

#include "core/RunSettings.h"

#include "core/Wheel.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>

namespace terzine {
namespace {

// The client area without the menu bar, whose height BuildWindow adds. At this size the left
// panel's 545 pixels leave 1171 - 545 = 626 for the right panel, and the bottom bar leaves 697 -
// 24 = 673 for both. The boxes inside sit at fixed coordinates and end at 666 at the latest, so a
// smaller height or wider bar would cut into them.
constexpr int kClientWidth = 1171;
constexpr int kClientHeight = 697;
constexpr int kLeftPanelWidth = 545;
constexpr int kBottomBarHeight = 24;
constexpr int kWindowFontPixels = 19;

// A label as wide as its text, which Retranslate sets and fits.
QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at) {
    // Created empty, with only its corner fixed. Callers that drop the returned pointer keep no
    // member for the label, so the object name is the handle left for finding it.
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    return label;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QFont& font) {
    QLabel* label = MakeLabel(parent, name, at);
    // Labels made without this overload inherit the window's font through their parents.
    label->setFont(font);
    return label;
}

// Gives a label a fixed width and aligns its text inside it; its height
// follows its text (Retranslate sets the texts of captions).
template <typename TLabel>
TLabel* AlignLabel(TLabel* label, const char* name, QPoint at, int width, Qt::Alignment alignment,
                   const QFont& font) {
    // The font goes in before the height is read, because sizeHint measures with the font in
    // force. Top alignment puts a caption and its value on one line when both get the same top and
    // font. The label comes back in its own type, which lets BuildStatistics store a TFigureLabel
    // without a cast.
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(at.x(), at.y(), width, label->sizeHint().height());
    return label;
}

QLabel* MakeAlignedLabel(QWidget* parent, const char* name, QPoint at, int width,
                         Qt::Alignment alignment, const QFont& font) {
    return AlignLabel(new QLabel(parent), name, at, width, alignment, font);
}

// A centred caption on a coloured band along the panel's top edge.
QLabel* MakeTopBand(TPanel* panel, const char* name, int height, const QFont& font,
                    const QColor& background) {
    auto* band = new QLabel(panel);
    band->setObjectName(QString::fromLatin1(name));
    band->setFont(font);
    band->setAlignment(Qt::AlignCenter);
    // An invalid colour, as QColor() gives, means the band keeps the background it inherits.
    if (background.isValid()) SetBackground(band, background);
    panel->DockTop(band, height);
    return band;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect at) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(at);
    return button;
}

TPanel* MakePanel(QWidget* parent, const char* name, TPanel::TBevel bevel, QRect at) {
    auto* panel = new TPanel(bevel, parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(at);
    return panel;
}

QColor ButtonShadow(const QWidget* widget) {
    // The colour is looked up at the moment of the call, so a band painted with it keeps that
    // value until someone sets another.
    return widget->palette().color(QPalette::Dark);
}

// The keypad's buttons were numbered as they were laid out, so 7-9 and
// 10-12 swap their names.
QString KeypadButtonName(int number) {
    // Every number gets a name of its own from 1 to 37: 6 gives SpeedButton7, 7 gives 11, 9 gives
    // 13, 10 gives 8, 12 gives 10 and 13 gives 14. Changing one of the two ranges alone would
    // produce duplicate names.
    int index = number + 1;
    if (number >= 7 && number <= 9) index = number + 4;
    if (number >= 10 && number <= 12) index = number - 2;
    return QStringLiteral("SpeedButton") + QString::number(index);
}

QPoint KeypadPosition(int number) {
    // Zero stands alone above the middle column and must be handled first: the formula below would
    // give it column -1 and x = -16, outside the panel.
    if (number == 0) return {64, 102};
    // Three numbers to a row, counted from 1. For 17, row is 16 / 3 = 5 and column 16 % 3 = 1,
    // which gives x = 64 and y = 342. The last one, 36, lands at 104, 582 and with its 33 pixels
    // ends at 615, inside the 625 of the panel.
    const int row = (number - 1) / 3;
    const int column = (number - 1) % 3;
    return {24 + 40 * column, 142 + 40 * row};
}

QColor KeypadColour(int number, const QWidget* window) {
    // Zero is decided before the table is asked. Whatever is neither zero nor red takes the
    // window's text colour from the palette instead of a fixed black.
    if (number == 0) return KeypadGreen();
    if (NumberColour[number] == kColourRed) return PureRed();
    return window->palette().color(QPalette::WindowText);
}

QIcon GreenCheckMark() {
    QPixmap picture(20, 20);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(KeypadGreen(), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The round caps reach 1.75 pixels beyond each point, half the pen's width. The points keep
    // that distance from the edge: the rightmost, at 17, reaches 18.75 of 20.
    painter.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(8, 16), QPointF(17, 4)}));
    return QIcon(picture);
}

} // namespace

void TfrmMain::BuildWindow() {
    setWindowTitle(QStringLiteral("Morlan Vestri"));
    // Set before anything is built: the panel builders pass font() to their captions and bands,
    // and the other controls inherit it.
    setFont(WindowFont(kWindowFontPixels, true));
    BuildMenu();

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    // Without margins and spacing the panels get exactly the sizes that the constants and the
    // coordinates inside them count on.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The left panel keeps its width and the bottom bar its height; the
    // right panel takes whatever a resize gives or takes.
    TPanel* left = BuildLeftPanel(client);
    left->setFixedWidth(kLeftPanelWidth);
    row->addWidget(left);
    row->addWidget(BuildRightPanel(client), 1);
    column->addLayout(row, 1);
    TPanel* bottom = BuildBottomBar(client);
    bottom->setFixedHeight(kBottomBarHeight);
    column->addWidget(bottom);
    setCentralWidget(client);

    // Both calls need the finished window: SetTabOrder reads the control pointers that the
    // builders fill in, and Retranslate gives texts to controls created empty.
    SetTabOrder();
    Retranslate();

    // A main window's size includes its menu bar, so the bar's height is added to keep the client
    // area at 697. The hint is read after Retranslate, once the menu has its title.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // The frame's centre minus pos() is the offset from its corner to its middle. With the
    // screen's centre at x = 960, the window at 0 and its frame's centre at 585, it moves to 375.
    // Without a screen the position stays as it is.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

void TfrmMain::BuildMenu() {
    // Menus take the desktop's own font, as system menus do.
    menuBar()->setFont(QApplication::font());
    // The menu is also kept in a member because LanguageMenuPlace hands it out, together with
    // Info1, to whoever inserts the language entry. Both are null until this method has run.
    QMenu* menu = Importbubles1 = menuBar()->addMenu(QString());
    menu->setObjectName(QStringLiteral("Importbubles1"));
    menu->setFont(QApplication::font());
    // Entries appear in the order of the calls. Capturing by reference is fine as the lambda is
    // used only inside this method; the connection stores the handler's pointer, not the lambda.
    auto addEntry = [&](const char* name, void (TfrmMain::*handler)()) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    Azzera1 = addEntry("Azzera1", &TfrmMain::Azzera1Click);
    Azzera1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    menu->addSeparator();
    Importbubles2 = addEntry("Importbubles2", &TfrmMain::Importbubles2Click);
    SaveBubles1 = addEntry("SaveBubles1", &TfrmMain::SaveBubles1Click);
    menu->addSeparator();
    // The menu is handed over between two separators, so entries appended during construction form
    // a group of their own here. Moving this line moves them.
    Side = new TSideWindows(GameSession, *this, *menu);
    menu->addSeparator();
    Info1 = addEntry("Info1", &TfrmMain::Info1Click);
    Metodo1 = addEntry("Metodo1", &TfrmMain::Metodo1Click);
    // HelpContents is the platform's standard help key, so the actual key can differ between
    // systems.
    Metodo1->setShortcut(QKeySequence::HelpContents);
    menu->addSeparator();
    Exit1 = addEntry("Exit1", &TfrmMain::Exit1Click);
}

TPanel* TfrmMain::BuildLeftPanel(QWidget* parent) {
    auto* panel = new TPanel(TPanel::TBevel::Raised, parent);
    panel->setObjectName(QStringLiteral("Panel3"));
    MakeTopBand(panel, "Label13", 26, WindowFont(24, true), QColor());

    // The two boxes span 8 to 169 and 176 to 337, and the lists begin at 340. Widening a box means
    // moving everything to its right, within the panel's 545 pixels.
    BuildAutomaticPanel(MakePanel(panel, "Panel6", TPanel::TBevel::Raised, {8, 41, 161, 625}));
    BuildManualPanel(MakePanel(panel, "Panel5", TPanel::TBevel::Raised, {176, 41, 161, 625}));

    const QFont heading = WindowFont(11, true);
    MakeLabel(panel, "lblSSx", {342, 41}, heading);
    MakeAlignedLabel(panel, "lblDDx", {421, 41}, 25, Qt::AlignRight, heading);
    MakeAlignedLabel(panel, "Label4", {486, 41}, 40, Qt::AlignHCenter, heading);

    // Both lists read the same spins of the session and differ only in the column they show. Equal
    // top and height keep them side by side; change them together.
    lstEstratti = new TSpinListView(GameSession.Spins(), TSpinListView::TColumn::Numbers, panel);
    lstEstratti->setObjectName(QStringLiteral("lstEstratti"));
    lstEstratti->setGeometry(340, 57, 129, 553);
    lstTerzine = new TSpinListView(GameSession.Spins(), TSpinListView::TColumn::Streets, panel);
    lstTerzine->setObjectName(QStringLiteral("lstTerzine"));
    lstTerzine->setGeometry(476, 57, 59, 553);

    cmdAnnulla = MakeButton(panel, "cmdAnnulla", {348, 623, 113, 41});
    connect(cmdAnnulla, &QPushButton::clicked, this, &TfrmMain::cmdAnnullaClick);
    return panel;
}

void TfrmMain::BuildAutomaticPanel(TPanel* panel) {
    MakeTopBand(panel, "Label2", 22, font(), ButtonShadow(panel));
    cmdImporta = MakeButton(panel, "cmdImporta", {32, 40, 89, 33});
    // The menu entry Importbubles2 runs the same handler, so the button and the menu act alike.
    connect(cmdImporta, &QPushButton::clicked, this, &TfrmMain::Importbubles2Click);
    cmdRandom = MakeButton(panel, "cmdRandom", {32, 80, 89, 33});
    connect(cmdRandom, &QPushButton::clicked, this, &TfrmMain::cmdRandomClick);
    MakeLabel(panel, "Label3", {43, 121});
    MakeLabel(panel, "Label14", {9, 148});

    sb = new QScrollBar(Qt::Vertical, panel);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setGeometry(56, 153, 41, 360);
    // The range comes before the value, since the default maximum of 99 would cut 1000 down. The
    // signal is connected last, so neither call reaches sbChange while the window is still being
    // built.
    sb->setRange(1, 2500);
    sb->setSingleStep(10);
    sb->setPageStep(100);
    sb->setValue(1000);
    // Reached by Tab, yet a click leaves the focus where it was.
    sb->setFocusPolicy(Qt::TabFocus);
    connect(sb, &QScrollBar::valueChanged, this, &TfrmMain::sbChange);

    MakeLabel(panel, "Label15", {9, 492});
    cmdSimula = MakeButton(panel, "cmdSimula", {32, 521, 89, 41});
    connect(cmdSimula, &QPushButton::clicked, this, &TfrmMain::cmdSimulaClick);
    cmdStop = MakeButton(panel, "cmdStop", {32, 569, 89, 41});
    connect(cmdStop, &QPushButton::clicked, this, &TfrmMain::cmdStopClick);
}

void TfrmMain::BuildManualPanel(TPanel* panel) {
    MakeTopBand(panel, "Label1", 22, font(), ButtonShadow(panel));
    txtEstratto = new QLineEdit(panel);
    txtEstratto->setObjectName(QStringLiteral("txtEstratto"));
    txtEstratto->setGeometry(24, 56, 49, 30);
    // Enter in the box and the button beside it share one handler.
    connect(txtEstratto, &QLineEdit::returnPressed, this, &TfrmMain::cmdManClick);
    cmdMan = MakeButton(panel, "cmdMan", {80, 56, 65, 35});
    connect(cmdMan, &QPushButton::clicked, this, &TfrmMain::cmdManClick);
    BuildKeypad(panel);
}

void TfrmMain::BuildKeypad(TPanel* panel) {
    for (int number = 0; number < 37; ++number) {
        auto* button = new QPushButton(QString::number(number), panel);
        button->setObjectName(KeypadButtonName(number));
        button->setGeometry(QRect(KeypadPosition(number), QSize(33, 33)));
        // A click leaves the focus where it was, so typing goes on in the
        // entry box between clicks; the keyboard still reaches them by Tab.
        button->setFocusPolicy(Qt::TabFocus);
        // Taken from the window's palette, not the button's, so black numbers match the window's
        // text.
        SetTextColour(button, KeypadColour(number, this));
        // The number is captured by value because the loop variable is gone when a click arrives.
        // A click goes straight to the session and does not pass through the entry box.
        connect(button, &QPushButton::clicked, this,
                [this, number] { GameSession.ManualSpin(number); });
        Keypad[number] = button;
    }
}

TPanel* TfrmMain::BuildRightPanel(QWidget* parent) {
    auto* panel = new TPanel(TPanel::TBevel::DoubleLowered, parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    QLabel* title = MakeTopBand(panel, "lblGiocatore", 31, WindowFont(27, true), QColor());
    SetTextColour(title, PureBlue());
    BuildStreetCells(panel);
    // Places inside this panel are fixed, so when the window grows these boxes stay put and the
    // added space remains empty.
    BuildStatistics(MakePanel(panel, "Panel9", TPanel::TBevel::Raised, {8, 112, 572, 209}));
    BuildParameters(MakePanel(panel, "Panel20", TPanel::TBevel::Raised, {8, 344, 572, 321}));
    return panel;
}

void TfrmMain::BuildStreetCells(TPanel* panel) {
    // The cells lie 48 pixels apart except between 247 and 294, where it is 47. A formula such as
    // 7 + 48 * (street - 1) would be one pixel off from street 7 on.
    constexpr int kCellLefts[TGame::kStreets] = {7,   55,  103, 151, 199, 247,
                                                 294, 342, 390, 438, 486, 534};
    // Streets count from 1 and the table of places from 0, hence street - 1 there. lblT is indexed
    // by the street itself, and its element 0 stays null.
    for (int street = 1; street <= TGame::kStreets; ++street) {
        TPanel* cell =
            MakePanel(panel, "", TPanel::TBevel::Raised, {kCellLefts[street - 1], 40, 45, 50});
        // The helper takes a plain C string, so it gets an empty name and the numbered one is set
        // afterwards.
        cell->setObjectName(QStringLiteral("PanelT") + QString::number(street));
        SetBackground(cell, Qt::white);
        QLabel* header = MakeTopBand(cell, "", 22, font(), ButtonShadow(cell));
        header->setText(QString::number(street));
        SetTextColour(header, Qt::black);
        auto* value = new TFigureLabel(cell);
        value->setObjectName(QStringLiteral("lblT") + QString::number(street));
        value->setFont(WindowFont(24, true));
        value->setAlignment(Qt::AlignCenter);
        SetBackground(value, Qt::white);
        // The header's 22 and the value's 26 pixels use 48 of the cell's 50.
        cell->DockBottom(value, 26);
        lblT[street] = value;
    }
}

void TfrmMain::BuildStatistics(TPanel* panel) {
    QLabel* band = MakeTopBand(panel, "Label27", 24, WindowFont(21, true), ButtonShadow(panel));
    SetTextColour(band, Qt::black);
    struct TRow {
        const char* CaptionName;
        int Top;
        // Points at the window's own member, so the loop can store each new label there. A row
        // missing from the table would leave its member null.
        TFigureLabel** Value;
        const char* ValueName;
        int ValueLeft;
        int FontPixels;
    };
    const TRow rows[] = {
        {"Label16", 40, &lblBoules, "lblBoules", 289, 16},
        {"Label30", 64, &lblCassa, "lblCassa", 289, 19},
        {"Label6", 91, &lblMaxCassa, "lblMaxCassa", 289, 19},
        {"Label32", 118, &lblPerdita, "lblPerdita", 289, 19},
        {"Label8", 147, &lblMaxPuntata, "lblMaxPuntata", 289, 19},
        {"Label10", 174, &lblPartite, "lblPartite", 288, 19},
    };
    // Captions end at 278 and values start at 288 or 289, a gap of about ten pixels. The values
    // end at 549 at most, inside the panel's 572.
    constexpr int kCaptionsEnd = 278;
    constexpr int kValueWidth = 260;
    for (const TRow& row : rows) {
        const QFont rowFont = WindowFont(row.FontPixels, true);
        // Captions end at the same place in every language.
        MakeAlignedLabel(panel, row.CaptionName, {0, row.Top}, kCaptionsEnd, Qt::AlignRight,
                         rowFont);
        // A fixed width, so a changing figure never changes the layout.
        auto* value = new TFigureLabel(panel);
        // Filled in before AlignLabel asks for the size hint, from which the label takes its
        // height.
        value->SetFigure(QStringLiteral("0"));
        *row.Value = AlignLabel(value, row.ValueName, {row.ValueLeft, row.Top}, kValueWidth,
                                Qt::AlignLeft, rowFont);
    }
}

void TfrmMain::BuildParameters(TPanel* panel) {
    QLabel* band = MakeTopBand(panel, "Label18", 24, WindowFont(21, true), ButtonShadow(panel));
    SetTextColour(band, Qt::black);

    chkFerma = new QCheckBox(panel);
    chkFerma->setObjectName(QStringLiteral("chkFerma"));
    chkFerma->setGeometry(16, 40, 441, 17);
    chkFerma->setChecked(true);
    BuildRiskControls(panel);
    BuildStakeControls(panel);
    BuildStopLevelControls(panel);
}

void TfrmMain::BuildRiskControls(TPanel* panel) {
    MakeLabel(panel, "Label22", {16, 72});
    // Right-aligned captions end where they always did; they reach left as far
    // as their words need.
    MakeAlignedLabel(panel, "Label21", {187, 75}, 155, Qt::AlignRight, font());
    MakeLabel(panel, "Label23", {464, 72});

    tb = new QSlider(Qt::Horizontal, panel);
    tb->setObjectName(QStringLiteral("tb"));
    tb->setGeometry(8, 96, 497, 41);
    // The limits come from the setting's own description, so they are not repeated here. Setting
    // them can shift the slider's value, and connecting afterwards keeps that from reaching
    // tbChange.
    tb->setRange(InfoOf(TSetting::Risk).ControlRange.Low, InfoOf(TSetting::Risk).ControlRange.High);
    tb->setSingleStep(1);
    tb->setPageStep(1);
    tb->setTickPosition(QSlider::TicksBelow);
    tb->setTickInterval(1);
    connect(tb, &QSlider::valueChanged, this, &TfrmMain::tbChange);
}

void TfrmMain::BuildStakeControls(TPanel* panel) {
    MakeAlignedLabel(panel, "Label42", {140, 163}, 106, Qt::AlignRight, font());
    udBase = new TStepSpinBox(InfoOf(TSetting::BaseStake).ControlRange.Low,
                              InfoOf(TSetting::BaseStake).ControlRange.High, 1, panel);
    udBase->setObjectName(QStringLiteral("udBase"));
    udBase->Editor()->setObjectName(QStringLiteral("txtPuntataBase"));
    // This value changes by steps alone, which is why only UserStepped is connected. The stake cap
    // below can also be typed and therefore listens to TextChanged as well.
    udBase->SetTypingAllowed(false);
    udBase->setGeometry(256, 162, 36 + 16, 30);
    connect(udBase, &TStepSpinBox::UserStepped, this, &TfrmMain::udBaseStep);

    MakeAlignedLabel(panel, "Label47", {55, 203}, 192, Qt::AlignRight, font());
    udMaxPuntata = new TStepSpinBox(InfoOf(TSetting::StakeCap).ControlRange.Low,
                                    InfoOf(TSetting::StakeCap).ControlRange.High, 1, panel);
    udMaxPuntata->setObjectName(QStringLiteral("udMaxPuntata"));
    udMaxPuntata->Editor()->setObjectName(QStringLiteral("txtMaxPuntata"));
    udMaxPuntata->setGeometry(256, 200, 36 + 16, 30);
    connect(udMaxPuntata, &TStepSpinBox::UserStepped, this, &TfrmMain::udMaxPuntataStep);
    connect(udMaxPuntata, &TStepSpinBox::TextChanged, this, &TfrmMain::txtMaxPuntataChange);
}

void TfrmMain::BuildStopLevelControls(TPanel* panel) {
    const QIcon check = GreenCheckMark();
    MakeLabel(panel, "Label9", {176, 240});
    txtStopWin = new QLineEdit(panel);
    txtStopWin->setObjectName(QStringLiteral("txtStopWin"));
    txtStopWin->setGeometry(254, 238, 54, 30);
    // Typing alone calls no handler here: a level is submitted with Enter or with the tick button,
    // and both lead to the same method. The second box works the same way.
    connect(txtStopWin, &QLineEdit::returnPressed, this, &TfrmMain::cmdSWClick);
    cmdSW = MakeButton(panel, "cmdSW", {310, 238, 38, 33});
    cmdSW->setIcon(check);
    connect(cmdSW, &QPushButton::clicked, this, &TfrmMain::cmdSWClick);

    MakeLabel(panel, "Label28", {176, 280});
    txtStoploss = new QLineEdit(panel);
    txtStoploss->setObjectName(QStringLiteral("txtStoploss"));
    txtStoploss->setGeometry(254, 278, 54, 30);
    connect(txtStoploss, &QLineEdit::returnPressed, this, &TfrmMain::cmdSLClick);
    cmdSL = MakeButton(panel, "cmdSL", {310, 278, 38, 33});
    cmdSL->setIcon(check);
    connect(cmdSL, &QPushButton::clicked, this, &TfrmMain::cmdSLClick);
}

TPanel* TfrmMain::BuildBottomBar(QWidget* parent) {
    auto* bar = new TPanel(TPanel::TBevel::DoubleLowered, parent);
    bar->setObjectName(QStringLiteral("Panel10"));
    MakeLabel(bar, "Label26", {8, 5}, WindowFont(13, true));
    QFont link = WindowFont(13, true);
    link.setUnderline(true);
    // The text is set here because the address is the same in every language.
    Label19 = new TClickLabel(QString::fromLatin1(kContactAddress), bar);
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setFont(link);
    SetTextColour(Label19, PureBlue());
    Label19->setCursor(Qt::PointingHandCursor);
    Label19->setFocusPolicy(Qt::TabFocus);
    Label19->move(56, 5);
    // Comes after the text and the font, as the label's size depends on both; move() sets only the
    // corner.
    Label19->adjustSize();
    connect(Label19, &TClickLabel::Clicked, this, &TfrmMain::Label19Click);
    return bar;
}

// Tab follows the layout, panel by panel: automatic, manual with its keypad
// from 0 to 36, the lists and "Annulla"; then the parameters and the contact
// link of the bottom bar.
void TfrmMain::SetTabOrder() {
    // Every pointer must be set by now, so this runs after all the builders. A new control that
    // takes the focus needs its place in this chain as well.
    QList<QWidget*> chain = {cmdImporta, cmdRandom, sb, cmdSimula, cmdStop, txtEstratto, cmdMan};
    for (int number = 0; number < 37; ++number)
        chain << Keypad[number];
    chain << lstEstratti << lstTerzine << cmdAnnulla << chkFerma << tb << udBase << udMaxPuntata
          << txtStopWin << cmdSW << txtStoploss << cmdSL << Label19;
    // Qt links two widgets at a time, so the pairs must go from front to back for the links to
    // join up. The 7 + 37 + 12 = 56 widgets make 55 pairs, starting at index 1 because each looks
    // back at its predecessor.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace terzine
