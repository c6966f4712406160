// Abracadino — the game's entry point.
#include "engine/app/App.h"
#include "scenes/GameScenes.h"

int main(int argc, char** argv)
{
    return engine::RunApp(argc, argv, scenes::GameAppConfig());
}
