#pragma once
// Creation of the objects that live for the whole run, in the order the loading scene
// creates them: the text manager (refreshed, with the desktop wording), the options record,
// the goal manager and the platform holder. Each is created only when missing.
namespace game {

class Globals;

void CreateSharedObjects(Globals& globals);

}  // namespace game
