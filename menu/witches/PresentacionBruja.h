// Abracadino — what the selection screen shows of each witch and of each character button.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

// One per witch, index = witch number minus 1. Every reference may be empty.
struct PresentacionBruja {
    engine::Ref<engine::GameObject> Bruja;
    std::string FotoBruja;                 // sprite key of her picture on "BotonFotoBruja"
    float PosicionPivote = 0;              // pivot x that brings her to the centre
    engine::Ref<engine::GameObject> Carcel;
    engine::Ref<engine::GameObject> BotonPlay;
    engine::Ref<engine::GameObject> Minijuego;
    engine::Ref<engine::GameObject> BotonPlayMinijuego;
    engine::Ref<engine::GameObject> BotonRepetir;
    engine::Ref<engine::Animator> Animacion;
    int UltimoEstado = 5;
    std::vector<std::string> Hechizos;     // spell picture per state step
};

// One per character, index = character number 0 to 4.
struct BotonPersonaje {
    bool esPajaro = false;
    engine::Ref<engine::SpriteRenderer> Candado;
    engine::Ref<engine::SpriteRenderer> Velo;
    engine::Ref<engine::SpriteRenderer> Fondo;
    engine::Ref<engine::CircleCollider2D> Boton;
    engine::Ref<engine::SpriteRenderer> Halo;
};
