#pragma once
// Where the show program's show comes from.
#include "store/projectstore.h"

#include <memory>
#include <QStringList>

namespace velmix {

struct ShowSource {
    std::unique_ptr<ProjectStore> store;
    // True for a show carried by the program (pictures and music from the store's data or from
    // files beside the program); false for a project file played as a preview.
    bool standalone = false;
};

// `arguments` without the program's name (and without the start-up step's "deltemp"). A program
// that carries a show plays that show, whatever the arguments. The bare player plays the project
// file named (relative to the folder the program was started from) as a preview, pictures and
// music from their paths.
// Throws velmix::Error with a line for the user.
ShowSource loadShow(const QStringList& arguments);

} // namespace velmix
