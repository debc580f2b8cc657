#pragma once
// The game's particle looks, named, one place for all: every effect of the templates takes its
// burst from here, so effects that share a look share a preset (the hit sparks of every monster
// kind, the impacts of every bullet, the muzzle flash and smoke of every gun, the pick-up sparks
// and landing twinkle of every power-up) and a change of look is made once. Colours that depend
// on the kind (its body, its tracer) are the presets' arguments.
#include "platform/core/Math.h"
#include "platform/render/ParticleEffect.h"

namespace content::particles {

// Monsters.
bl::ParticleBurst HitSparks(const bl::Color& body);    // a bullet's hit, in the kind's colour
bl::ParticleBurst DeathChunks(const bl::Color& body);  // the body bursting into falling chunks
bl::ParticleBurst DeathPuff();                          // a white puff where it stood
bl::ParticleBurst SplitPuff(const bl::Color& body);    // the puff its children come out of
bl::ParticleBurst EntryDust();                          // the kick of dust it arrives in
bl::ParticleBurst Coins();                              // coins springing up and raining back
bl::ParticleBurst CoinGlitter();                        // a quick glitter at their centre

// Guns and bullets.
bl::ParticleBurst Impact(const bl::Color& tracer, int count);  // sparks where a bullet lands
bl::ParticleBurst MuzzleFlash(const bl::Color& flash, int count, float size);
bl::ParticleBurst MuzzleSmoke(int count, float size);  // a rising haze after the flash

// Power-ups.
bl::ParticleBurst PickUpSparks(const bl::Color& item);  // rising toward the gunner's sign
bl::ParticleBurst DropTwinkle(const bl::Color& item);   // where a new drop lands

// The area blast.
bl::ParticleBurst BlastFire();    // the burst at the charged size
bl::ParticleBurst BlastDebris();  // clods thrown up and falling back

// Props.
bl::ParticleBurst PropBreak(const bl::Color& material);  // pieces of a broken prop

}  // namespace content::particles
