#pragma once
// Where a web show is written: a folder made beside the target and put in its place only when
// complete, so a failure or a cancel leaves nothing new and keeps an older export. Only an empty
// folder or an earlier web show is ever replaced.
#include <QString>

namespace velmix::web {

// The line every exported page carries, by which an earlier web show is known.
inline constexpr char kGeneratorMeta[] = R"(<meta name="generator" content="Velmix! web show">)";

// Whether `path` is a page this exporter wrote (it holds kGeneratorMeta near its start).
bool isWebShowPage(const QString& path);

// Throws velmix::Error with a one-line reason when `target` may not be replaced by a web show:
// a file that is not one, or a non-empty folder without an earlier web show's index.html.
// `singleFile`: the target is one page rather than a folder.
void checkTarget(const QString& target, bool singleFile);

class StagingFolder {
public:
    // Makes "<target>.<random>.part" beside the target. Throws velmix::Error.
    explicit StagingFolder(const QString& target);
    // Removes the folder and everything in it unless committed.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const QString& path() const { return path_; }
    // Puts the folder in the target's place; an older export there is removed only once the
    // new one is in place. Throws velmix::Error.
    void commit();

private:
    QString target_;
    QString path_;
    bool committed_ = false;
};

} // namespace velmix::web
