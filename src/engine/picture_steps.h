// Start-up steps that read a resource folder's pictures into the picture cache, one picture a
// step (Graphics::texture keeps what it read): a scene made afterwards from those pictures
// finds them read, and no step of the start-up decodes and uploads them all at once.
#pragma once

#include <string>

#include "engine/graphics.h"
#include "engine/start_up_steps.h"

namespace engine {

// One step per picture (.png, .jpg) of `folder` (relative to the resources, ending in "/"),
// named as texture() names it: a "-hd" file and its plain twin are one picture.
void addPictureSteps(StartUpSteps& steps, Graphics& graphics, const std::string& folder);

}  // namespace engine
