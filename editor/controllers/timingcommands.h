#pragma once
// The commands of a slide's own timing: "Slide Timing..." (its time and the change into it),
// "Motion..." (the pan and zoom over its picture) and "Fit to Music..." (the slides' times set
// so the show lasts as long as its play list). Each opens its dialog on what is stored and
// writes what the user confirms through the document, as one step of the history.
#include <functional>
#include <QObject>
#include <QString>

namespace velmix {

class CanvasCommands;
class MainWindow;
class ProjectDocument;
struct ScopeSlides;

class TimingCommands : public QObject {
    Q_OBJECT
public:
    // Installs the handlers of the window's entries.
    TimingCommands(MainWindow& window, ProjectDocument& document, CanvasCommands& canvas);

    // How long a music file plays, in seconds; throws velmix::Error. Decodes the file unless
    // replaced (tests give lengths without sound files).
    using SoundLength = std::function<double(const QString& path)>;
    void setSoundLength(SoundLength length) { soundLength_ = std::move(length); }

    void editSlideTiming();
    void editMotion();
    void fitToMusic();

private:
    ScopeSlides scopeSlides() const;

    MainWindow& window_;
    ProjectDocument& document_;
    CanvasCommands& canvas_;
    SoundLength soundLength_;
};

} // namespace velmix
