// The player window, headless, driven the way its user drives it: timer, keys, buttons.
#include "faketrack.h"
#include "player/navbar.h"
#include "player/playerwindow.h"
#include "player/showstart.h"
#include "player/slidepanel.h"
#include "player/slidepicturecache.h"
#include "render/slidepainter.h"
#include "store/mappedfile.h"
#include "store/motiontext.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "testutils.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace velmix;
using velmix::test::flushEvents;
using velmix::test::waitFor;

namespace {

const QColor kSlideColors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};

// The project's transition: a blend of `ms` milliseconds.
void useBlend(ProjectStore& store, int ms) {
    std::unique_ptr<TransitionEffect> blend = createTransition("TBlendTransition");
    blend->setMilliseconds(ms);
    schema::write(store, schema::kGlobal, schema::TransitionType, "TBlendTransition");
    schema::write(store, schema::kGlobal, schema::Transition, writeTransitionStream(*blend));
}

// A project of solid-coloured pictures in a temporary folder, and the editor's window.
struct Show {
    QTemporaryDir dir;
    ProjectStore store;
    QWidget editor;
    QStringList musicLog;
    QPointer<PlayerWindow> player;
    std::vector<int> shown; // every slide index shown, in order

    explicit Show(int slides) {
        QList<QByteArray> list;
        for (int i = 0; i < slides; ++i) {
            const QString path = dir.filePath(QStringLiteral("slide%1.png").arg(i));
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(kSlideColors[i % 5]);
            image.save(path);
            list << path.toUtf8();
        }
        schema::write(store, schema::kGlobal, schema::ImageList, list);
        editor.setObjectName("frmMain");
        editor.show();
    }
    ~Show() {
        if (player)
            player->close();
        // The window goes before the store it reads.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void set(schema::IntKey k, int v) { schema::write(store, schema::kGlobal, k, v); }
    void set(schema::BoolKey k, bool v) { schema::write(store, schema::kGlobal, k, v); }

    PlayerSetup setup(int msPerSecond = 1000) {
        return [this, msPerSecond](PlayerWindow& p) {
            p.setMsPerSecond(msPerSecond);
            p.setProgramFolder(dir.path());
            p.music().setMusicFolder(dir.filePath("music"));
            p.music().setTrackFactory(velmix::test::fakeFactory(musicLog));
            p.music().setStoredTrackFactory(velmix::test::fakeStoredFactory(musicLog));
            QObject::connect(&p, &PlayerWindow::slideShown, [this](int i) { shown.push_back(i); });
        };
    }
    // The window shows its first slide once it is on screen.
    PlayerWindow& preview(int msPerSecond = 1000) {
        player = startPreview(store, &editor, setup(msPerSecond));
        EXPECT_TRUE(waitFor([this] { return !shown.empty(); }));
        return *player;
    }
    PlayerWindow& standalone(int msPerSecond = 1000) {
        player = startStandalone(store, setup(msPerSecond));
        EXPECT_TRUE(waitFor([this] { return !shown.empty(); }));
        return *player;
    }
    void key(int k) { QTest::keyClick(player.data(), Qt::Key(k)); }
    // QToolButton::click() rather than a synthetic mouse click: two quick mouse clicks would make
    // a double click.
    void click(QToolButton* b) { b->click(); }
    // Makes slide `index` a grey ramp, dark on the left, light on the right, and pans over it
    // from its left half to its right half.
    bool panOverRamp(int index) {
        QImage ramp(400, 100, QImage::Format_RGB32);
        for (int x = 0; x < ramp.width(); ++x)
            for (int y = 0; y < ramp.height(); ++y)
                ramp.setPixel(x, y, qRgb(x * 255 / 399, x * 255 / 399, x * 255 / 399));
        const QByteArray section = schema::read(store, schema::kGlobal, schema::ImageList)[index];
        writeSlideMotion(store, section, motionFromText("0 0 5000 10000 5000 0 5000 10000 linear"));
        return ramp.save(QString::fromUtf8(section));
    }
    // The colour in the middle of the slide's picture box, as the window shows it.
    QColor pictureColour() {
        const QImage shot = player->grab().toImage();
        return shot.pixelColor(
            player->findChild<SlidePanel*>("pnlSlide")->slide().image.bounds.center() +
            QPoint(1, 1));
    }
};

} // namespace

TEST(PlayerWindow, OpensOverTheEditorAndClosesBackToIt) {
    Show s(2);
    schema::write(s.store, schema::kGlobal, schema::ProjectTitle, "Holiday 2026");
    PlayerWindow& p = s.preview();
    EXPECT_FALSE(s.editor.isVisible());
    EXPECT_EQ(p.objectName(), "frmRun");
    EXPECT_EQ(p.windowTitle(), "Holiday 2026");
    EXPECT_TRUE(p.windowFlags() & Qt::Tool);
    EXPECT_EQ(p.size(), QSize(800, 600));
    EXPECT_EQ(s.shown, std::vector<int>{0});
    EXPECT_EQ(s.pictureColour(), QColor(Qt::red));
    s.key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return s.player.isNull(); })) << "the window is freed once closed";
    EXPECT_TRUE(s.editor.isVisible());

    // A title written by the Windows program in its code page.
    Show latin(1);
    schema::write(latin.store, schema::kGlobal, schema::ProjectTitle, "Caf\xe9 2026");
    EXPECT_EQ(latin.preview().windowTitle(), QString::fromUtf16(u"Caf\u00e9 2026"));
}

// The show without keys: each slide for its time, then the end closes the preview.
TEST(PlayerWindow, TimerShowsEachSlideThenEnds) {
    Show s(3);
    s.set(schema::Seconds, 1);
    s.set(schema::Restart, false);
    QElapsedTimer clock;
    clock.start();
    s.preview(80);
    ASSERT_TRUE(waitFor([&] { return s.player.isNull(); }));
    EXPECT_EQ(s.shown, (std::vector<int>{0, 1, 2}));
    EXPECT_GE(clock.elapsed(), 3 * 80 - 20);
    EXPECT_TRUE(s.editor.isVisible());
}

// "Restart" is read at every pass of the end; a title screen holds again after the restart.
TEST(PlayerWindow, RestartAndTitleHold) {
    Show s(2);
    s.set(schema::Seconds, 1);
    s.set(schema::DisplayTitle, true);
    PlayerWindow& p = s.preview(60);
    EXPECT_TRUE(p.isHoldingTitle());
    EXPECT_FALSE(p.findChild<QTimer*>("Timer1")->isActive())
        << "the title screen waits for the user";
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(s.shown, std::vector<int>{0});
    p.findChild<QToolButton*>("btnNext")->click(); // a button step does not end the holding
    EXPECT_TRUE(p.findChild<QTimer*>("Timer1")->isActive());
    ASSERT_TRUE(waitFor([&] { return s.shown.size() == 3; }));
    EXPECT_EQ(s.shown, (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(p.findChild<QTimer*>("Timer1")->isActive())
        << "held on the title again after the restart";
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(s.shown.size(), 3u);

    // A key that lands on the first slide ends the holding for good.
    s.key(Qt::Key_Right);
    s.key(Qt::Key_Left);
    EXPECT_FALSE(p.isHoldingTitle());
    EXPECT_EQ(p.currentIndex(), 0);
    ASSERT_TRUE(waitFor([&] { return s.shown.size() == 7; }));
    EXPECT_EQ(s.shown, (std::vector<int>{0, 1, 0, 1, 0, 1, 0}));
    EXPECT_TRUE(p.findChild<QTimer*>("Timer1")->isActive()) << "the first slide no longer holds";

    // Turned off while the show runs, the next pass over the end closes the preview.
    s.set(schema::Restart, false);
    ASSERT_TRUE(waitFor([&] { return s.player.isNull(); }));
}

// Keys and buttons wrap around at both ends whatever "Restart" says.
TEST(PlayerWindow, StepsWrapAround) {
    Show s(3);
    s.set(schema::Restart, false);
    s.set(schema::ShowNavBar, true);
    PlayerWindow& p = s.preview();
    struct Step {
        std::function<void()> act;
        int expected;
    };
    const Step steps[] = {
        {[&] { s.key(Qt::Key_Left); }, 2},
        {[&] { s.key(Qt::Key_Right); }, 0},
        {[&] { s.key(Qt::Key_Space); }, 1},
        {[&] { s.click(p.findChild<QToolButton*>("btnLast")); }, 2},
        {[&] { s.click(p.findChild<QToolButton*>("btnNext")); }, 0},
        {[&] { s.click(p.findChild<QToolButton*>("btnPrevious")); }, 2},
        {[&] { s.click(p.findChild<QToolButton*>("btnFirst")); }, 0},
        {[&] { s.click(p.findChild<QToolButton*>("btnPrevious")); }, 2},
        {[&] { s.key(Qt::Key_Right); }, 0},
        {[&] { s.key(Qt::Key_Up); }, 0},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++n);
        step.act();
        EXPECT_EQ(p.currentIndex(), step.expected);
        EXPECT_EQ(s.shown.back(), step.expected);
        EXPECT_EQ(s.pictureColour(), kSlideColors[step.expected]);
    }
    EXPECT_EQ(s.shown.size(), 10u) << "other keys do nothing";
    EXPECT_FALSE(p.findChild<QTimer*>("Timer1")->isActive())
        << "with 0 seconds the timer never runs";
    s.click(p.findChild<QToolButton*>("btnStop"));
    ASSERT_TRUE(waitFor([&] { return s.player.isNull(); }));
}

// The navigation buttons never end the title screen's holding, also when they land on it; only
// a key does.
TEST(PlayerWindow, ButtonsNeverEndTheTitleHold) {
    Show s(3);
    s.set(schema::Seconds, 1);
    s.set(schema::DisplayTitle, true);
    s.set(schema::ShowNavBar, true);
    PlayerWindow& p = s.preview(60);
    const std::pair<QToolButton*, QToolButton*> toFirst[] = {
        {p.findChild<QToolButton*>("btnLast"), p.findChild<QToolButton*>("btnNext")},
        {p.findChild<QToolButton*>("btnNext"), p.findChild<QToolButton*>("btnPrevious")},
        {p.findChild<QToolButton*>("btnNext"), p.findChild<QToolButton*>("btnFirst")}};
    for (const auto& [away, back] : toFirst) {
        SCOPED_TRACE(back->objectName().toStdString());
        s.click(away);
        s.click(back);
        EXPECT_EQ(p.currentIndex(), 0);
        EXPECT_TRUE(p.isHoldingTitle());
    }
    // So the show holds on the title screen again after its last slide.
    ASSERT_TRUE(waitFor(
        [&] { return s.shown.size() >= 10 && !p.findChild<QTimer*>("Timer1")->isActive(); }));
    EXPECT_EQ(s.shown.back(), 0);
    s.key(Qt::Key_Left);
    s.key(Qt::Key_Right);
    EXPECT_FALSE(p.isHoldingTitle()) << "a key that lands on the title ends the holding";
}

// Holding a key down steps once: only the real release counts.
TEST(PlayerWindow, HeldKeyStepsOnce) {
    Show s(3);
    PlayerWindow& p = s.preview();
    for (int i = 0; i < 3; ++i) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&p, &release);
    }
    EXPECT_EQ(p.currentIndex(), 0);
    s.key(Qt::Key_Right);
    EXPECT_EQ(p.currentIndex(), 1);
}

// Pause stops the show; a step runs it again although the button stays down.
TEST(PlayerWindow, PauseThenNext) {
    Show s(3);
    s.set(schema::Seconds, 1);
    s.set(schema::ShowNavBar, true);
    PlayerWindow& p = s.preview(150);
    EXPECT_EQ(p.findChild<QToolButton*>("btnPause")->toolTip(), "Pause");
    s.click(p.findChild<QToolButton*>("btnPause"));
    EXPECT_TRUE(p.findChild<QToolButton*>("btnPause")->isChecked());
    EXPECT_EQ(p.findChild<QToolButton*>("btnPause")->toolTip(), "Continue");
    EXPECT_FALSE(p.findChild<QTimer*>("Timer1")->isActive());
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(s.shown, std::vector<int>{0});

    s.click(p.findChild<QToolButton*>("btnNext"));
    EXPECT_EQ(s.shown, (std::vector<int>{0, 1}));
    EXPECT_TRUE(p.findChild<QToolButton*>("btnPause")->isChecked());
    EXPECT_EQ(p.findChild<QToolButton*>("btnPause")->toolTip(), "Continue");
    ASSERT_TRUE(waitFor([&] { return s.shown.size() == 3; })) << "advancing again";

    s.click(p.findChild<QToolButton*>(
        "btnPause")); // still down since the first press: this releases it
    EXPECT_FALSE(p.findChild<QToolButton*>("btnPause")->isChecked());
    EXPECT_EQ(p.findChild<QToolButton*>("btnPause")->toolTip(), "Pause");
    EXPECT_TRUE(p.findChild<QTimer*>("Timer1")->isActive());
}

TEST(PlayerWindow, NavigationBarLayout) {
    for (bool navBar : {true, false}) {
        SCOPED_TRACE(navBar ? "navigation bar" : "no navigation bar");
        Show s(1);
        s.set(schema::ShowNavBar, navBar);
        PlayerWindow& p = s.preview();
        EXPECT_EQ(p.size(), QSize(800, 600));
        EXPECT_EQ(p.findChild<NavBar*>("pnlNavBar")->isVisible(), navBar);
        const int slideHeight = navBar ? 562 : 600;
        EXPECT_EQ(p.findChild<SlidePanel*>("pnlSlide")->geometry(), QRect(0, 0, 800, slideHeight));
        // A slide without layout keys: its picture box 30 pixels in from each side of the area,
        // counted from inside the one-pixel frame.
        EXPECT_EQ(p.findChild<SlidePanel*>("pnlSlide")->pictureView()->geometry(),
                  QRect(31, 31, 740, slideHeight - 60));
        EXPECT_EQ(p.findChild<QWidget*>("iView"),
                  p.findChild<SlidePanel*>("pnlSlide")->pictureView());
        EXPECT_TRUE(p.findChild<SlidePanel*>("pnlSlide")->captionLabel()->isVisible());
        if (!navBar)
            continue;
        EXPECT_EQ(p.findChild<NavBar*>("pnlNavBar")->geometry(), QRect(0, 562, 800, 38));
        struct Button {
            const char* name;
            const char* hint;
            int fromRight;
        };
        for (const Button& b :
             {Button{"btnFirst", "First Slide", 200}, Button{"btnPrevious", "Previous Slide", 162},
              Button{"btnPause", "Pause", 124}, Button{"btnNext", "Next Slide", 86},
              Button{"btnLast", "Last Slide", 48}, Button{"btnStop", "Stop show and exit", 9}}) {
            auto* button = p.findChild<QToolButton*>(b.name);
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(button->geometry(), QRect(800 - b.fromRight - 33, 6, 33, 27)) << b.name;
            EXPECT_EQ(button->toolTip(), b.hint);
        }
        // The buttons keep their distance from the right edge when the user widens the window.
        p.resize(900, 600);
        EXPECT_EQ(p.findChild<QToolButton*>("btnStop")->x(), 900 - 9 - 33);
        EXPECT_EQ(p.findChild<NavBar*>("pnlNavBar")->gradientTop(), QColor(Qt::white));
        EXPECT_LT(p.findChild<NavBar*>("pnlNavBar")->gradientBottom().lightness(), 255);
        // The next slide sets the show's size again.
        s.key(Qt::Key_Right);
        EXPECT_EQ(p.size(), QSize(800, 600));
    }
}

TEST(PlayerWindow, FullScreenCoversTheScreen) {
    Show s(1);
    s.set(schema::Width, -1);
    s.set(schema::Height, 480); // the width alone decides
    PlayerWindow& p = s.preview();
    const QSize screen = p.screen()->geometry().size();
    ASSERT_TRUE(waitFor([&] { return p.size() == screen; }));
    EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(p.isFullScreen());
    p.fitShowSize();
    EXPECT_EQ(p.size(), screen);
    // Relative placement counts from the area's outer size.
    auto* panel = p.findChild<SlidePanel*>("pnlSlide");
    EXPECT_EQ(panel->pictureView()->geometry(), QRect(QPoint(30, 30), screen - QSize(60, 60)));
    // No frame: the edges are the slide's, as the shared renderer draws a full-screen slide.
    const QImage seen = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = render::renderPlayerClient(screen, false, panel->slide(), panel->picture(),
                                                    render::PlayerFrame::None);
    ASSERT_EQ(seen.size(), screen);
    const int w = screen.width(), h = screen.height();
    for (const QRect& edge : {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1), QRect(0, 0, 1, h),
                              QRect(w - 1, 0, 1, h), QRect(0, 0, 40, 40)})
        EXPECT_EQ(seen.copy(edge), drawn.copy(edge))
            << edge.x() << "," << edge.y() << " " << edge.width() << "x" << edge.height();
}

// A show in a window keeps the sunken frame: shadow top and left, highlight bottom and right.
TEST(PlayerWindow, AWindowedShowHasASunkenFrame) {
    Show s(1);
    s.set(schema::Width, 320);
    s.set(schema::Height, 240);
    PlayerWindow& p = s.preview();
    auto* panel = p.findChild<SlidePanel*>("pnlSlide");
    ASSERT_TRUE(waitFor([&] { return panel->width() == 320; }));
    const QImage seen = panel->grab().toImage();
    const QSize size = panel->size();
    const QColor shadow = seen.pixelColor(5, 0), highlight = seen.pixelColor(5, size.height() - 1);
    EXPECT_NE(shadow, highlight);
    EXPECT_EQ(seen.pixelColor(0, 5), shadow);
    EXPECT_EQ(seen.pixelColor(size.width() - 1, 5), highlight);
    EXPECT_NE(seen.pixelColor(1, 5), shadow);
    EXPECT_EQ(panel->pictureView()->pos(), QPoint(31, 31));
}

// A size no options dialog writes still gives a window that can be made and drawn.
TEST(PlayerWindow, ShowSizeFromAnyProjectIsBounded) {
    struct Case {
        int width, height;
        QSize expected;
    };
    for (const Case& c : {Case{1000000, 2000000, QSize(4096, 4096)}, Case{640, -7, QSize(640, 1)},
                          Case{0, 0, QSize(1, 1)}, Case{-2, 400, QSize(1, 400)}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Show s(2);
        s.set(schema::Width, c.width);
        s.set(schema::Height, c.height);
        PlayerWindow& p = s.preview();
        EXPECT_EQ(p.showSize(), c.expected);
        s.key(Qt::Key_Right);
        EXPECT_EQ(p.currentIndex(), 1);
    }
}

// Broken pictures never stop the show: the slide comes without its picture and the next one
// still follows.
TEST(PlayerWindow, UndecodablePicturesDoNotStopTheShow) {
    Show s(3);
    {
        QFile f(s.dir.filePath("slide1.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no picture");
    }
    QFile::remove(s.dir.filePath("slide2.png"));
    s.set(schema::Seconds, 1);
    s.set(schema::Restart, false);
    PlayerWindow& p = s.preview(60);
    EXPECT_TRUE(p.pictureError().isEmpty());
    ASSERT_TRUE(waitFor([&] { return s.shown.size() >= 2; }));
    EXPECT_FALSE(p.pictureError().isEmpty());
    EXPECT_EQ(p.imageDataMessage(), nullptr) << "a preview reports nothing";
    ASSERT_TRUE(waitFor([&] { return s.player.isNull(); }));
    EXPECT_EQ(s.shown, (std::vector<int>{0, 1, 2}));
}

// A show program finds each picture in its stored data or beside itself; one found nowhere
// gives "Image data not found" without stopping the show.
TEST(PlayerWindow, StandalonePicturesFromDataOrBesideTheProgram) {
    Show s(3);
    const QList<QByteArray> slides = schema::read(s.store, schema::kGlobal, schema::ImageList);
    // Slide 0 carries its data under a Windows path; slide 1 lies beside the program (the
    // temporary folder); slide 2 is nowhere.
    QFile first(slides[0]);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray data = first.readAll();
    first.remove();
    QList<QByteArray> list{"C:\\Pictures\\first.png", "C:\\Pictures\\slide1.png",
                           "C:\\Pictures\\gone.png"};
    schema::write(s.store, schema::kGlobal, schema::ImageList, list);
    schema::write(s.store, list[0], schema::ImageData, data);
    s.set(schema::Seconds, 1);
    s.set(schema::Restart, false);
    bool ended = false;
    s.player = startStandalone(s.store, [&](PlayerWindow& p) {
        s.setup(80)(p);
        p.setQuitHandler([&ended] { ended = true; });
    });
    ASSERT_TRUE(waitFor([&] { return !s.shown.empty(); }));
    EXPECT_EQ(s.pictureColour(), kSlideColors[0]);
    ASSERT_TRUE(waitFor([&] { return s.shown.size() == 2; }));
    EXPECT_EQ(s.pictureColour(), kSlideColors[1]);
    ASSERT_TRUE(waitFor([&] { return s.shown.size() == 3; }));
    EXPECT_EQ(s.player->pictureError(), "Image data not found");
    ASSERT_NE(s.player->imageDataMessage(), nullptr);
    EXPECT_TRUE(s.player->imageDataMessage()->isVisible());
    EXPECT_EQ(s.player->imageDataMessage()->text(), "Image data not found");
    ASSERT_TRUE(waitFor([&] { return ended; })) << "the show ends the program on time";
    EXPECT_FALSE(s.player.isNull()) << "ending the program is the program's business";
}

TEST(PlayerWindow, StandaloneWithoutSlidesShowsAnEmptyShow) {
    Show s(0);
    s.set(schema::Seconds, 1);
    s.set(schema::ShowNavBar, true);
    PlayerWindow& p = s.standalone(30);
    EXPECT_EQ(s.shown, std::vector<int>{0});
    EXPECT_FALSE(p.findChild<SlidePanel*>("pnlSlide")->pictureView()->isVisible());
    s.key(Qt::Key_Right);
    s.key(Qt::Key_Left);
    s.click(p.findChild<QToolButton*>("btnLast"));
    ASSERT_TRUE(waitFor([&] { return s.shown.size() >= 6; })) << "restarting does no harm";
    EXPECT_EQ(p.currentIndex(), 0);
}

TEST(PlayerWindow, NoTickBeforeTheShowIsBuilt) {
    Show s(2);
    PlayerWindow p;
    p.setStore(&s.store);
    p.advance();
    p.handleKey(Qt::Key_Right);
    p.showNext();
    EXPECT_EQ(p.currentIndex(), 0);
    EXPECT_FALSE(p.findChild<QTimer*>("Timer1")->isActive());
    EXPECT_FALSE(p.shown());
}

// With "Change Music with Each Slide" every change of slide, by timer or by hand, starts the
// next track; closing silences the music.
TEST(PlayerWindow, MusicFollowsTheSlides) {
    Show s(2);
    QList<QByteArray> music;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        QFile f(s.dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        music << s.dir.filePath(name).toUtf8();
    }
    schema::write(s.store, schema::kGlobal, schema::Music, music);
    s.set(schema::Synchronize, true);
    s.set(schema::Seconds, 1);
    PlayerWindow& p = s.preview(100);
    EXPECT_EQ(s.musicLog.filter("play "), QStringList{"play a.mp3"});
    s.key(Qt::Key_Left);
    ASSERT_TRUE(waitFor([&] { return s.shown.size() == 3; }));
    EXPECT_EQ(s.musicLog.filter("play "), (QStringList{"play a.mp3", "play b.mp3", "play c.mp3"}));
    s.musicLog.clear();
    p.close();
    EXPECT_EQ(s.musicLog, (QStringList{"stop a.mp3", "stop b.mp3", "stop c.mp3"}));
}

// Without synchronisation the music starts as the window is shown and runs on by itself.
TEST(PlayerWindow, MusicStartsWithTheWindow) {
    Show s(2);
    QFile f(s.dir.filePath("a.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    schema::write(s.store, schema::kGlobal, schema::Music, {f.fileName().toUtf8()});
    s.preview();
    EXPECT_EQ(s.musicLog, QStringList{"play a.mp3"});
    s.key(Qt::Key_Right);
    EXPECT_EQ(s.musicLog, QStringList{"play a.mp3"}) << "slides do not touch the music";
}

// The neighbours of the slide on show are decoded while it is watched.
TEST(PlayerWindow, NextPictureIsDecodedAhead) {
    Show s(4);
    PlayerWindow& p = s.preview();
    EXPECT_EQ(p.pictureCache()->misses(), 1);
    for (int i = 1; i <= 4; ++i) {
        // However slow the machine, the step comes once the neighbours have been decoded.
        ASSERT_TRUE(waitFor([&] { return p.pictureCache()->isIdle(); }, 30000));
        s.key(i % 2 ? Qt::Key_Right : Qt::Key_Left);
    }
    EXPECT_EQ(p.pictureCache()->misses(), 1);
    EXPECT_EQ(p.pictureCache()->hits(), 4);
}

// The first slide comes in on screen, in the preview and in the show program alike: its change
// begins once the window is exposed, and the window shows the change as it runs.
TEST(PlayerWindow, FirstSlideComesInOnScreen) {
    for (bool standalone : {false, true}) {
        SCOPED_TRACE(standalone ? "show program" : "preview");
        Show s(2);
        useBlend(s.store, 1500);
        struct Frame {
            bool exposed;
            double progress;
            QImage onScreen; // what the window system has of the window at that frame
        };
        std::vector<Frame> frames;
        const PlayerSetup setup = [&](PlayerWindow& p) {
            s.setup()(p);
            QObject::connect(
                &p, &PlayerWindow::transitionFrame, [&frames, &p](const QImage&, double t) {
                    const QWindow* window = p.windowHandle();
                    const bool exposed = window && window->isExposed();
                    frames.push_back(
                        {exposed, t,
                         exposed ? p.screen()->grabWindow(p.winId()).toImage() : QImage()});
                });
        };
        s.player =
            standalone ? startStandalone(s.store, setup) : startPreview(s.store, &s.editor, setup);
        ASSERT_TRUE(waitFor([&] { return !s.shown.empty(); }, 20000));
        EXPECT_EQ(s.shown, std::vector<int>{0});
        ASSERT_GE(frames.size(), 2u);
        EXPECT_TRUE(frames.front().exposed) << "the change began on a window not yet on screen";
        const Frame& end = frames.back();
        EXPECT_EQ(end.progress, 1.0);
        ASSERT_EQ(end.onScreen.size(), s.player->size());
        EXPECT_EQ(s.pictureColour(), kSlideColors[0]);
        // The frame nearest the middle of the change, before its end, is on screen and is not
        // yet the end.
        const Frame* middle = nullptr;
        for (const Frame& f : frames)
            if (f.progress < 1.0 &&
                (!middle || std::abs(f.progress - 0.5) < std::abs(middle->progress - 0.5)))
                middle = &f;
        ASSERT_NE(middle, nullptr);
        SCOPED_TRACE(testing::Message() << "frame at " << middle->progress);
        ASSERT_EQ(middle->onScreen.size(), end.onScreen.size())
            << "the change never reached the screen";
        EXPECT_GT(test::maxChannelDifference(middle->onScreen, end.onScreen), 40);
    }
}

// A change starts from what the window showed (its whole client area, navigation bar included)
// and ends on the new slide: early frames are close to the old slide, late ones to the new.
TEST(PlayerWindow, ChangeRunsFromTheOldSlideToTheNew) {
    Show s(2);
    s.set(schema::ShowNavBar, true);
    useBlend(s.store, 1500);
    PlayerWindow& p = s.preview();
    const QImage before = p.grab().toImage();
    std::vector<std::pair<double, QImage>> frames;
    QObject::connect(&p, &PlayerWindow::transitionFrame, [&frames](const QImage& frame, double t) {
        frames.emplace_back(t, frame.copy());
    });
    s.key(Qt::Key_Right);
    const QImage after = p.grab().toImage();
    ASSERT_EQ(before.size(), QSize(800, 600));
    ASSERT_GE(frames.size(), 2u);
    const QRect navBar = p.findChild<NavBar*>("pnlNavBar")->geometry();
    ASSERT_EQ(navBar.height(), 38);
    for (const auto& [t, frame] : frames) {
        SCOPED_TRACE(testing::Message() << "frame at " << t);
        ASSERT_EQ(frame.size(), before.size()) << "the whole client area, navigation bar included";
        EXPECT_LE(test::maxChannelDifference(frame.copy(navBar), before.copy(navBar)), 2);
        const double toOld = test::meanChannelDifference(frame, before);
        const double toNew = test::meanChannelDifference(frame, after);
        if (t < 0.3) {
            EXPECT_LT(toOld, toNew) << "an early frame shows the old slide";
        } else if (t > 0.7) {
            EXPECT_LT(toNew, toOld) << "a late frame shows the new slide";
        }
    }
    EXPECT_LT(frames.front().first, 0.3) << "the first frame comes at the change's start";
    EXPECT_EQ(frames.back().first, 1.0);
    EXPECT_LE(test::maxChannelDifference(frames.back().second, after), 2);
}

// A slide's picture moves on its own: a pan from the dark left half of a ramp to its light right
// half runs through the held title's time and then holds at its end.
TEST(PlayerWindow, MovingPictureRunsThroughTheSlideAndHolds) {
    Show s(1);
    ASSERT_TRUE(s.panOverRamp(0));
    s.set(schema::DisplayTitle, true); // waits: the motion counts the project's "Seconds"
    s.set(schema::Seconds, 1);
    s.preview(400); // so the motion lasts 400 ms
    auto grey = [&] { return s.pictureColour().red(); };
    EXPECT_LT(grey(), 150) << "it starts on the left half (64 in its middle)";
    EXPECT_TRUE(waitFor([&] { return grey() >= 189; })) << "and moves on by itself";
    EXPECT_NEAR(grey(), 191, 3) << "holding at the right half's middle";
    EXPECT_EQ(s.shown, std::vector<int>{0}) << "the title still waits";
}

// Pause freezes a moving slide where it is: however long the pause, the motion stays at the time
// it was paused at, the slide's timer keeps what was left of its time, and Continue goes on from
// that moment without a jump. The show's clock is driven by the test.
TEST(PlayerWindow, PauseFreezesTheMotionAndContinuesWithoutAJump) {
    Show s(2);
    ASSERT_TRUE(s.panOverRamp(0));
    s.set(schema::Seconds, 20);
    s.set(schema::ShowNavBar, true);
    double now = 0.0; // the real clock the show reads, in milliseconds
    const PlayerSetup base = s.setup();
    s.player = startPreview(s.store, &s.editor, [&](PlayerWindow& p) {
        base(p);
        p.setClock([&now] { return now; });
    });
    ASSERT_TRUE(waitFor([&] { return !s.shown.empty(); }));
    PlayerWindow& p = *s.player;
    auto* pause = p.findChild<QToolButton*>("btnPause");
    const auto* timer = p.findChild<QTimer*>("Timer1");
    // 20 s of the slide and the 1-millisecond wipe out of it.
    const double span = 20001.0;

    now = 5000.0;
    ASSERT_TRUE(waitFor([&] { return p.motionTime() == 5000.0 / span; })) << "moving";
    ASSERT_TRUE(waitFor([&] { return timer->remainingTime() < 19900; }));
    const int remaining = timer->remainingTime();
    const QColor moving = s.pictureColour();

    s.click(pause);
    EXPECT_TRUE(p.isPaused());
    EXPECT_FALSE(timer->isActive());
    now = 65000.0; // a minute paused: longer than the whole motion
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(p.showTime(), 5000.0) << "the show's clock stands still";
    EXPECT_EQ(p.motionTime(), 5000.0 / span) << "the motion too";
    EXPECT_EQ(s.pictureColour(), moving) << "and so does the picture";
    EXPECT_EQ(s.shown, std::vector<int>{0});

    s.click(pause);
    EXPECT_FALSE(p.isPaused());
    EXPECT_EQ(p.showTime(), 5000.0) << "Continue starts where the pause began";
    ASSERT_TRUE(timer->isActive());
    EXPECT_LE(timer->remainingTime(), remaining) << "the rest of the slide's time, not all of it";
    now = 67000.0;
    ASSERT_TRUE(waitFor([&] { return p.motionTime() == 7000.0 / span; }))
        << "moving on from there, at " << p.motionTime() * span << " ms";
    EXPECT_NE(s.pictureColour(), moving);
}

// On a still slide Continue starts the slide's whole time again, as the timer always has.
TEST(PlayerWindow, ContinueOnAStillSlideStartsItsWholeTime) {
    Show s(2);
    s.set(schema::Seconds, 20);
    s.set(schema::ShowNavBar, true);
    PlayerWindow& p = s.preview();
    auto* pause = p.findChild<QToolButton*>("btnPause");
    const auto* timer = p.findChild<QTimer*>("Timer1");
    ASSERT_TRUE(waitFor([&] { return timer->remainingTime() < 19000; }));
    s.click(pause);
    EXPECT_FALSE(timer->isActive());
    s.click(pause);
    ASSERT_TRUE(timer->isActive());
    EXPECT_GT(timer->remainingTime(), 19000) << "the whole 20 s, not what was left";
}

// A stored transition name that is no class is reported; the show runs with the class its
// stored settings name.
TEST(PlayerWindow, UnknownTransitionIsReportedAndTheStoredEffectRuns) {
    Show s(2);
    auto circle = createTransition("TCircleTransition");
    circle->setMilliseconds(5);
    schema::write(s.store, schema::kGlobal, schema::TransitionType, "circle");
    schema::write(s.store, schema::kGlobal, schema::Transition, writeTransitionStream(*circle));
    PlayerWindow& p = s.preview();
    auto* message = p.findChild<QMessageBox*>("msgTransitionNotFound");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible()) << "shown without stopping the show";
    EXPECT_EQ(message->text(), "circle: not found");
    ASSERT_NE(p.effect(), nullptr);
    EXPECT_STREQ(p.effect()->className(), "TCircleTransition");
    EXPECT_EQ(p.effect()->milliseconds(), 5);
}

// Each slide shows for its own time (else "Seconds"; 0 waits for the user) and comes in with its
// own change (else the project's; "None" a cut).
TEST(PlayerWindow, ASlidesOwnTimeAndTransition) {
    Show s(3);
    s.set(schema::Seconds, 1);
    useBlend(s.store, 5);
    const QList<QByteArray> files = schema::read(s.store, schema::kGlobal, schema::ImageList);
    writeSlideSeconds(s.store, files[1], 4);
    writeSlideChange(s.store, files[1], {SlideChange::Kind::Cut, nullptr});
    writeSlideSeconds(s.store, files[2], 0);
    std::shared_ptr<TransitionEffect> curl = createTransition("TPageTransition");
    curl->setMilliseconds(5);
    writeSlideChange(s.store, files[2], {SlideChange::Kind::Own, curl});

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> shownAt;
    PlayerWindow& p = s.preview(80);
    QObject::connect(&p, &PlayerWindow::slideShown, [&] { shownAt.push_back(clock.elapsed()); });
    const auto* timer = p.findChild<QTimer*>("Timer1");
    EXPECT_EQ(p.slideInterval(), 80);
    ASSERT_NE(p.effectInto(0), nullptr);
    EXPECT_STREQ(p.effectInto(0)->className(), "TBlendTransition");
    EXPECT_EQ(p.effectInto(1), nullptr) << "a cut";
    ASSERT_NE(p.effectInto(2), nullptr);
    EXPECT_STREQ(p.effectInto(2)->className(), "TPageTransition");

    ASSERT_TRUE(waitFor([&] { return s.shown.size() == 2; }));
    EXPECT_EQ(p.slideInterval(), 4 * 80);
    ASSERT_TRUE(waitFor([&] { return s.shown.size() == 3; }));
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_GE(shownAt[1] - shownAt[0], 4 * 80 - 20) << "the slide's own time";
    EXPECT_EQ(p.slideInterval(), 0);
    EXPECT_FALSE(timer->isActive()) << "slide 2 waits for the user";
    s.key(Qt::Key_Right);
    EXPECT_EQ(s.shown.back(), 0);
    EXPECT_EQ(p.slideInterval(), 80);
    EXPECT_TRUE(timer->isActive());
}

// Every change runs the project's transition to its end before the step returns; a project
// without one changes with a 1-millisecond wipe.
TEST(PlayerWindow, TransitionAroundEachChange) {
    Show s(2);
    {
        PlayerWindow& p = s.preview();
        ASSERT_NE(p.effect(), nullptr);
        EXPECT_STREQ(p.effect()->className(), "TWipeTransition");
        EXPECT_EQ(p.effect()->milliseconds(), 1);
        p.close();
        s.shown.clear();
    }
    std::unique_ptr<TransitionEffect> blend = createTransition("TBlendTransition");
    blend->setMilliseconds(250);
    schema::write(s.store, schema::kGlobal, schema::TransitionType, "TBlendTransition");
    schema::write(s.store, schema::kGlobal, schema::Transition, writeTransitionStream(*blend));
    QElapsedTimer clock;
    clock.start();
    PlayerWindow& p = s.preview();
    EXPECT_GE(clock.elapsed(), 240) << "the first slide comes in with the transition";
    EXPECT_STREQ(p.effect()->className(), "TBlendTransition");
    clock.restart();
    s.key(Qt::Key_Right);
    EXPECT_GE(clock.elapsed(), 240);
    EXPECT_EQ(s.pictureColour(), kSlideColors[1]) << "the animation ends on the new slide";
}

// A show program reads its pictures from its own mapped file: they are drawn as from a copy in
// memory. When another program cuts the file short, the slides read after it come without their
// pictures and say why, and the show still runs to its end.
TEST(PlayerWindow, StandalonePicturesFromAMappedFile) {
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "whole");
        Show s(6);
        const QList<QByteArray> files = schema::read(s.store, schema::kGlobal, schema::ImageList);
        QList<QByteArray> list;
        for (int i = 0; i < 6; ++i) {
            list << QByteArray("C:\\Pictures\\") + char('a' + i) + ".png";
            QFile file(files[i]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            schema::write(s.store, list[i], schema::ImageData, file.readAll());
            file.remove();
        }
        schema::write(s.store, schema::kGlobal, schema::ImageList, list);
        s.set(schema::Seconds, 1);
        s.set(schema::Restart, false);
        const QString name = s.dir.filePath("show");
        const QByteArray image = s.store.saveToBytes();
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(image);
            // Dated back, so that cutting it surely changes its time.
            file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                             QFileDevice::FileModificationTime);
        }
        s.store =
            std::move(*ProjectStore::fromMappedImage(MappedFile::open(name), 0, image.size()));
        ASSERT_TRUE(s.store.isBlobMapped(list[1], schema::ImageData.id));
        bool ended = false;
        s.player = startStandalone(s.store, [&](PlayerWindow& p) {
            s.setup(300)(p); // time to cut the file while the first slide shows
            p.setQuitHandler([&ended] { ended = true; });
        });
        ASSERT_TRUE(waitFor([&] { return !s.shown.empty(); }));
        EXPECT_EQ(s.pictureColour(), kSlideColors[0]);
        // Cut while the first slide is shown: the next two and the last may be decoded already,
        // the fourth is read after the cut.
        if (cut) {
            ASSERT_TRUE(QFile::resize(name, image.size() / 2));
        }
        ASSERT_TRUE(waitFor([&] { return s.shown.size() == 4; }));
        if (cut) {
            EXPECT_NE(s.player->pictureError().indexOf("cut short"), -1)
                << s.player->pictureError().toStdString();
        } else {
            EXPECT_EQ(s.pictureColour(), kSlideColors[3]);
        }
        ASSERT_TRUE(waitFor([&] { return ended; })) << "the show runs to its end";
        EXPECT_EQ(s.shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
}
