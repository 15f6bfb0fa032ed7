/*
 * Implements the three timing commands. The constructor binds them to the window's command
 * entries, and each reads the current slide's stored values, opens its dialog, and passes the
 * confirmed result to the document together with the slides of the chosen scope. scopeSlides
 * collects the current slide, all slides and the selected ones, so a dialog's scope can pick which
 * slides change. Fit to Music adds up the play list's lengths through a replaceable function,
 * spreads that total over the slides' present times, asks the user, and writes the new times in
 * one call.
 */
#include "editor/controllers/timingcommands.h"

#include "document/musicfit.h"
#include "document/projectdocument.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/controllers/canvascommands.h"
#include "editor/dialogs/messages.h"
#include "editor/dialogs/motiondialog.h"
#include "editor/dialogs/scopedwrites.h"
#include "editor/dialogs/slidetimingdialog.h"
#include "editor/frame/busycursor.h"
#include "editor/frame/mainwindow.h"
#include "editor/frame/slideselection.h"
#include "export/soundlength.h"
#include "render/picturedecoder.h"
#include "store/errors.h"
#include "store/schema.h"
#include "store/slidetiming.h"

#include <cmath>

namespace velmix {

namespace {

// The Motion dialog's picture: large enough to place the rectangles precisely.
constexpr int kMotionPictureSide = 800;
// The preview of a slide that waits: the time a motion then runs over (see the players).
constexpr int kWaitingMotionSeconds = 10;

// Formats whole seconds as minutes and two-digit seconds: 125 gives "2:05". Minutes are not
// wrapped into hours, so 3725 gives "62:05".
QString minutesAndSeconds(int64_t seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TimingCommands::TimingCommands(MainWindow& window, ProjectDocument& document,
                               CanvasCommands& canvas)
    : QObject(&window), window_(window), document_(document), canvas_(canvas),
      soundLength_(&video::soundSeconds) {
    window_.setHandler(Command::SlideTiming, [this] { editSlideTiming(); });
    window_.setHandler(Command::Motion, [this] { editMotion(); });
    window_.setHandler(Command::FitToMusic, [this] { fitToMusic(); });
}

ScopeSlides TimingCommands::scopeSlides() const {
    ScopeSlides slides;
    slides.current = canvas_.currentSlide();
    slides.all = document_.slides();
    // Selection indexes outside the slide list are skipped. The selected slides keep the
    // selection's order.
    for (int index : window_.selection().selected())
        if (index >= 0 && index < slides.all.size())
            slides.selected << slides.all[index];
    return slides;
}

void TimingCommands::editSlideTiming() {
    const QByteArray current = canvas_.currentSlide();
    // With no slide on the canvas there is nothing to edit, and no dialog opens.
    if (current.isEmpty())
        return;
    const ProjectStore& store = document_.store();
    ProjectDocument::SlideTiming shown;
    // The dialog starts from the slide's own stored seconds and change; the show's global Seconds
    // value is passed alongside.
    shown.seconds = ownSlideSeconds(store, current);
    shown.change = readSlideChange(store, current);
    SlideTimingDialog dialog(shown, schema::read(store, schema::kGlobal, schema::Seconds),
                             &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The scope's slides are gathered only after the dialog closes, so they reflect the selection
    // at that moment.
    document_.setSlideTiming(dialog.scope(), scopeSlides().inScope(dialog.scope()),
                             dialog.timing());
}

void TimingCommands::editMotion() {
    const QByteArray current = canvas_.currentSlide();
    if (current.isEmpty())
        return;
    QImage picture;
    {
        BusyCursor busy;
        try {
            // Decoded to fit an 800-pixel square. A decoding error leaves `picture` null, and the
            // dialog still opens.
            picture = render::makeThumbnail(QString::fromUtf8(current),
                                            QSize(kMotionPictureSide, kMotionPictureSide));
        } catch (const Error&) {
            // The rectangles can still be placed over an empty picture.
        }
    }
    // The canvas picture box's aspect ratio: 1600×900 gives about 1.78. An empty box gives 0.0, so
    // nothing is divided by a zero height.
    const QSize box = canvas_.canvas()->pictureBox().bounds.size();
    const int seconds = slideSeconds(document_.store(), current);
    MotionDialog dialog(slideMotion(document_.store(), current), picture,
                        box.isEmpty() ? 0.0 : double(box.width()) / box.height(),
                        1000 * (seconds > 0 ? seconds : kWaitingMotionSeconds), &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    document_.setMotion(dialog.scope(), scopeSlides().inScope(dialog.scope()), dialog.motion());
}

void TimingCommands::fitToMusic() {
    const ProjectStore& store = document_.store();
    const QList<QByteArray> music = schema::read(store, schema::kGlobal, schema::Music);
    // An empty show does nothing, not even the no-music message.
    if (document_.slideCount() == 0)
        return;
    if (music.isEmpty()) {
        showMessage(&window_, QStringLiteral("The show has no music to fit it to."));
        return;
    }
    double length = 0;
    QStringList unreadable;
    {
        BusyCursor busy;
        for (const QByteArray& file : music) {
            try {
                // A file whose length cannot be read is left out, and its message is kept; the
                // other files still count toward the total.
                length += soundLength_(QString::fromUtf8(file));
            } catch (const Error& e) {
                unreadable << QString::fromUtf8(e.what());
            }
        }
    }
    // Rounded to whole seconds, so a total of 0.4 counts as no time. If every file failed, their
    // messages are shown instead of the generic text.
    const int64_t total = std::llround(length);
    if (total < 1) {
        showError(&window_, unreadable.isEmpty() ? QStringLiteral("The music plays for no time.")
                                                 : unreadable.join(QLatin1Char('\n')));
        return;
    }

    // The slides as the show plays them now; a held title screen waits like a time of 0.
    const QList<QByteArray>& slides = document_.slides();
    QList<int32_t> now;
    for (const QByteArray& slide : slides)
        now << slideSeconds(store, slide);
    // With the title screen shown, the first slide's time is fitted as 0, like a slide that waits.
    // The earlier slideCount check keeps the list from being empty here.
    if (schema::read(store, schema::kGlobal, schema::DisplayTitle))
        now[0] = 0;
    const QList<int32_t> fitted = fitSecondsToLength(now, double(total));
    QList<std::pair<QByteArray, int32_t>> times;
    int waiting = 0;
    // Only slides with a fitted time above zero are written. The others are only counted as
    // waiting.
    for (qsizetype i = 0; i < slides.size(); ++i) {
        if (fitted[i] > 0)
            times.append({slides[i], fitted[i]});
        else
            ++waiting;
    }

    // For example, 125 seconds with 3 timed slides and 1 waiting gives "Fit the show to its music
    // (2:05)? 3 slides get their own time, each keeping its share of the show. 1 slide that waits
    // for the user goes on waiting."
    QString text = QStringLiteral("Fit the show to its music (%1)? ").arg(minutesAndSeconds(total));
    text +=
        times.size() == 1
            ? QStringLiteral("1 slide gets its own time.")
            : QStringLiteral("%1 slides get their own time, each keeping its share of the show.")
                  .arg(times.size());
    if (waiting == 1)
        text += QStringLiteral(" 1 slide that waits for the user goes on waiting.");
    else if (waiting > 1)
        text += QStringLiteral(" %1 slides that wait for the user go on waiting.").arg(waiting);
    if (!unreadable.isEmpty())
        text += QStringLiteral("\n\nLeft out:\n") + unreadable.join(QLatin1Char('\n'));
    QMessageBox ask(QMessageBox::Question, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Ok | QMessageBox::Cancel, &window_);
    ask.setObjectName(QStringLiteral("msgFitToMusic"));
    if (ask.exec() != QMessageBox::Ok)
        return;
    // All the new times go to the document in a single call.
    document_.fitSlideSeconds(times);
}

} // namespace velmix
