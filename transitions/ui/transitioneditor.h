#pragma once
// The modal "Transition editor": a choice of the twenty effects, the chosen effect's settings
// and a live preview between two sample slides. Works on a copy; OK hands back the edited
// effect, which may be of another class than the one it was opened on.
#include <memory>
#include <QDialog>

class QComboBox;
class QFormLayout;
class QPushButton;
class QWidget;

namespace velmix {

class TransitionEffect;
class TransitionPreview;

class TransitionEditor : public QDialog {
    Q_OBJECT
public:
    // Opens on a copy of `effect`; null opens on the default wipe.
    explicit TransitionEditor(const TransitionEffect* effect, QWidget* parent = nullptr);
    ~TransitionEditor() override;

    // The effect as edited so far.
    const TransitionEffect& effect() const { return *effect_; }
    std::unique_ptr<TransitionEffect> takeEffect();

    // Shows the editor modally on `effect`. Returns true on OK, after replacing `effect` with
    // the edited object (whose class may differ); on Cancel `effect` is left as it was.
    static bool edit(std::unique_ptr<TransitionEffect>& effect, QWidget* parent);

private:
    void chooseClass(int index);
    void buildSettings();
    void showAbout();

    std::unique_ptr<TransitionEffect> effect_;
    QComboBox* classCombo_ = nullptr;
    QWidget* settings_ = nullptr;
    QFormLayout* settingsLayout_ = nullptr;
    TransitionPreview* preview_ = nullptr;
};

} // namespace velmix
