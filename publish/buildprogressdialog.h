#pragma once
// Building a show program with a progress dialog and a Cancel button. The dialog appears only
// when the build takes a while; errors are thrown to the caller (velmix::Error,
// PlayerMissingError), which shows them.
#include "publish/standalonebuilder.h"

#include <QProgressDialog>

namespace velmix {

class BuildProgressDialog : public QProgressDialog {
public:
    explicit BuildProgressDialog(QWidget* parent = nullptr);

    // Builds with the busy cursor shown, putting the previous cursor back however it ends.
    // A progress callback in `options` is called as well and may cancel too.
    BuildResult run(const ProjectStore& store, const QString& target, BuildOptions options = {});
};

} // namespace velmix
