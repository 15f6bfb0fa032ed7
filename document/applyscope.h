#pragma once
// Which slides a slide setting goes to: the slide on the canvas, the selected slides or all.
// It also names the step in the history ("Apply Background to All Slides").

namespace velmix {

enum class ApplyScope { ThisSlide = 0, SelectedSlides = 1, AllSlides = 2 };

} // namespace velmix
