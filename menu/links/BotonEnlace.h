// Abracadino — a card of the more-games tab: its store page opens only once an adult has passed
// the parental gate.
#pragma once

#include <string>

#include "engine/scene/Component.h"

class BotonEnlace : public engine::Component {
public:
    // The store page the card opens (https only; a card without one does nothing).
    std::string EnlaceFreeAndroid;

    // Called when a finger goes down on the card: it presses in a little.
    void OnTouchDown() override;
    // Called when the finger leaves it: over the card, the gate is asked for.
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonEnlace"; }

    // The gate's analytics action and the game's own action, by the product in the address.
    static void SendAnalytics(const std::string& direccion);
    static void OpenURL(const std::string& direccion);

private:
    engine::Routine Pedir();
};
