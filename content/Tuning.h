#pragma once
// The numbers a designer tunes, read from the data folder and checked before any template is
// built from them: monster kinds (monsters.json), guns (guns.json), power-ups (powerups.json), the
// area blast (blast.json), prices (prices.json), the economy (economy.json) and what the battle
// shows of itself (feedback.json). Which kinds exist,
// how they look and which components they carry stay in C++; docs/data.md lists every key with
// its unit, range and default. The field names are the game's own (Enemy_Base, Guns_Base,
// Item_Base, DamageInRange), so a key reads as the value it sets.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/shop/UpgradeTable.h"

namespace content {

class DataChecker;

struct MonsterTuning {
  int maxHealth = 1;
  int damageAmount = 0;  // health a wall loses per hit
  int reward = 0;        // coins per kill
  int stunCount = 0;     // stun steps over the health; 0: never stunned
  float stunTimeMax = 0;  // seconds
  float movementSpeedFactor = 0;  // the run at a wall, units a second
  float chaseSpeedFactor = 0;     // the walk toward the gunner
  float chaseMinTime = 0, chaseMaxTime = 0;  // seconds
  float rageTime = 1;                        // seconds
  float size = 1;                            // scale of the whole monster
  float dropItemChance = 0;                  // 0 to 1, at each half of the health lost
  std::vector<std::string> childs;           // kinds it splits into
};

struct GunTuning {
  float fireRateFactor = 1;   // seconds between shots
  int damageFactor = 1;       // damage per bullet
  float fireRangeFactor = 1;  // radius of the holder's range sphere, units
  float moveSpeedFactor = 1;  // the gunner's running speed with it, units a second
  float bulletSpeed = 30;     // units a second
  int countOfBullets = 1;     // pellets a shot (shotgun)
  float spread = 0;           // pellets' scatter at the target, units (shotgun)
};

struct PowerUpTuning {
  float usageTime = 1;              // seconds of effect
  float value = 1;                  // factor on the statistic (not for guns)
  float destroyEstimatedTime = 10;  // seconds it lies before it goes
};

// The bundle: its own time and the factors of its damage and fire-rate parts.
struct BundleTuning {
  PowerUpTuning self;
  PowerUpTuning damage;
  PowerUpTuning fireRate;
};

struct BlastTuning {
  float startSize = 0.5f;                   // scale of the area when uncharged
  float maxScaleForRangeX = 4;              // largest scale
  float expandRatePerDamageAmount = 0.02f;  // scale gained per point of bullet damage
  int damageAmount = 1000;                  // dealt to every monster inside at a release
  int pushBackForce = 5;
};

struct Prices {
  int skinRoll = 0;                   // one random skin
  // By upgrade key (kUpgradeKeys): what a level gives, its price per level and the top level.
  std::map<std::string, UpgradeRule> upgrades;
};

struct Economy {
  int nextLevelBonus = 0;     // paid by the win page's button
  int rewardDialogCoins = 0;  // paid by each press of the not-enough-coins dialog's reward button
};

// What the battle shows of itself (feedback.json).
struct BattleFeedback {
  int damageNumbersShown = 5;        // monsters' damage numbers on screen at once
  float damageNumberSeconds = 1.5f;  // quiet that ends a monster's growing damage number
  float lowHealthShare = 0.3f;       // of the gunner's health, where the warning starts
  float lowHealthRepeatSeconds = 3;  // the warning sound again while it lasts
  // Sound and touch.
  float panWidth = 0.7f;             // battle sounds pan at most this share of the way to a side
  float nearDistance = 18;           // metres from the battle's camera; farther sounds soften
  int hitVibrationMs = 60;           // the buzz when the gunner is hit
  int fallVibrationMs = 90;          // the fall's double buzz: first buzz,
  int fallPauseMs = 70;              //   the pause between,
  int fallSecondVibrationMs = 220;   //   the longer second buzz
  float coinTickSeconds = 0.07f;     // an end page's coin count ticks at most once this often
  // The tutorial.
  float tutorialWalkSeconds = 1.5f;  // of walking that completes the walking step
  float tutorialStepSeconds = 1.2f;  // a step is on show this long before it can be done
};

struct Tuning {
  std::map<std::string, MonsterTuning> monsters;  // by template name
  std::map<std::string, GunTuning> guns;          // by template name
  std::map<std::string, PowerUpTuning> powerUps;  // by template name, the bundle aside
  BundleTuning bundle;
  BlastTuning blast;
  Prices prices;
  Economy economy;
  BattleFeedback feedback;

  const MonsterTuning* Monster(std::string_view name) const;
  const GunTuning* Gun(std::string_view name) const;
  const PowerUpTuning* PowerUp(std::string_view name) const;
};

// The upgrade buttons of the main menu, in order.
inline constexpr std::string_view kUpgradeKeys[] = {"DAMAGE", "FIRE RATE", "HEALTH"};

// One parser per file; each reads `text` (named `check.FileName()` in messages) into `tuning`
// and records its problems in `check`. The kind names come from content (Monsters.cpp, Guns.cpp,
// Items.cpp): a file must give every kind and only those.
void ParseMonsters(std::string_view text, DataChecker& check, Tuning& tuning);
void ParseGuns(std::string_view text, DataChecker& check, Tuning& tuning);
void ParsePowerUps(std::string_view text, DataChecker& check, Tuning& tuning);
void ParseBlast(std::string_view text, DataChecker& check, Tuning& tuning);
void ParsePrices(std::string_view text, DataChecker& check, Tuning& tuning);
void ParseEconomy(std::string_view text, DataChecker& check, Tuning& tuning);
void ParseFeedback(std::string_view text, DataChecker& check, Tuning& tuning);

// The kinds content builds (structure, not tuning).
const std::vector<std::string>& MonsterKindNames();  // Monsters.cpp
const std::vector<std::string>& GunNames();          // Guns.cpp
const std::vector<std::string>& PowerUpNames();      // Items.cpp, without the bundle
inline constexpr const char* kBundleName = "Item_MultiEffect";
inline constexpr const char* kShotgunName = "NormalCharacterShotgun";

}  // namespace content
