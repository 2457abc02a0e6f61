#pragma once
// Creation of the objects that live for the whole run, in the order the loading scene
// creates them: the text manager (refreshed, with the desktop wording), the options record,
// the goal manager and the platform holder. Each is created only when missing; a new online
// options record is pointed at `serverBase` when one is given (the run's --server). They
// belong to `app`, in its Globals.
#include <string>

namespace game {

class App;

void CreateSharedObjects(App& app, const std::string& serverBase = {});

}  // namespace game
