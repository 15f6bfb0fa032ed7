#pragma once
// "Music": the show's play list (add, remove, reorder, clear, listen) and whether it loops or
// changes with each slide. Opens on the settings and hands back the edited ones; the document
// writes them (document/showsettings.h).
#include "document/showsettings.h"
#include "editor/dialogs/foldermemory.h"
#include "player/audiotrack.h"

#include <memory>
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace velmix {

class MusicDialog : public QDialog {
    Q_OBJECT
public:
    // `openTrack` makes the track that "Play" listens to (the player's own by default).
    MusicDialog(const MusicSettings& settings, QWidget* parent = nullptr,
                AudioTrackFactory openTrack = AudioTrackFactory());
    ~MusicDialog() override;

    // The confirmed settings (meaningful after OK).
    const MusicSettings& settings() const { return settings_; }
    // The play list as edited so far.
    const QStringList& files() const { return files_; }

    // Where "Add" starts and what it remembers.
    void setFolderMemory(FolderMemory folders) { folders_ = folders; }

    // Appends files to the list, as "Add" does with the files chosen.
    void addFiles(const QStringList& files);

    void accept() override;
    void done(int result) override;

signals:
    // The file listened to has played to its end.
    void playbackEnded();

private:
    void chooseFiles();
    void removeSelected();
    void moveSelected(int by);
    void clear();
    void togglePlay();
    void stopPlaying();
    void reportFailure(const QString& message);
    void updateButtons();
    int selectedRow() const;

    MusicSettings settings_;
    QStringList files_; // parallel to the list box's entries
    AudioTrackFactory openTrack_;
    std::unique_ptr<AudioTrack> track_;
    quint64 playRun_ = 0; // counts the files started
    QCheckBox* loop_;
    QCheckBox* synchronize_;
    QListWidget* playList_;
    QPushButton* moveUp_;
    QPushButton* moveDown_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* play_;
    QPushButton* clear_;
    FolderMemory folders_;
};

} // namespace velmix
