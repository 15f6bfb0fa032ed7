#pragma once
// The change into a slide: the project's transition, a cut, or the slide's own effect, stored in
// the slide's record (store/sliderecord.h) as a class name ("None" for a cut) with its settings
// in the project transition's stream form. None stored: the project's.
#include "store/sliderecord.h"

#include <map>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace velmix {

class ProjectStore;
class TransitionEffect;

struct SlideChange {
    enum class Kind { Project, Cut, Own };
    Kind kind = Kind::Project;
    std::shared_ptr<const TransitionEffect> effect; // Own only
};

// The stored change into `section`. A class name that is no class gives `error`
// "<name>: not found" and the class its stream names, or else the project's transition.
SlideChange readSlideChange(const ProjectStore& store, const QByteArray& section,
                            QString* error = nullptr);
// The change a stored transition gives (none stored: the project's), as readSlideChange().
SlideChange slideChangeOf(const std::optional<StoredTransition>& stored, QString* error = nullptr);
// Stores the class and its settings for an own effect, "None" for a cut, and takes the slide's
// transition away for the project's; the slide's other settings stay.
void writeSlideChange(ProjectStore& store, const QByteArray& section, const SlideChange& change);
// "None", the class name, or empty for the project's: what `velmix-cli info` and the strip show.
QByteArray slideChangeName(const SlideChange& change);

// The effects a player runs, one per change: the project's transition (as loadPlayerTransition
// gives it) and each slide's own. Loaded once when a show starts.
class ShowChanges {
public:
    // `error` receives the first "<name>: not found".
    ShowChanges(const ProjectStore& store, const QList<QByteArray>& slides,
                QString* error = nullptr);
    ~ShowChanges();
    ShowChanges(const ShowChanges&) = delete;
    ShowChanges& operator=(const ShowChanges&) = delete;

    // The effect of the change into `section`; null for a cut.
    TransitionEffect* into(const QByteArray& section) const;
    // Its duration in milliseconds; 0 for a cut.
    int milliseconds(const QByteArray& section) const;
    // The project's transition; null when it has none.
    TransitionEffect* project() const { return project_.get(); }
    // Every effect draws its run-to-run choices from `seed` (a repeatable export).
    void setSeed(quint32 seed);

private:
    std::unique_ptr<TransitionEffect> project_;
    std::map<QByteArray, std::unique_ptr<TransitionEffect>> own_; // null: a cut
};

} // namespace velmix
