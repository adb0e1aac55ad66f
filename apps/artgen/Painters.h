#pragma once
// The painters of everything that is not a pig: enemies and the dog (EnemyPainter.cpp), the
// farm's buildings and grounds by day and night (FarmPainter.cpp), shop pictures
// (ShopPainter.cpp), and effects, the guide
// character and word art (EffectPainter.cpp). Each returns a finished picture.

#include "apps/artgen/Canvas.h"

#include <string>

namespace artgen {

constexpr int kEnemyKinds = 4;
constexpr int kEnemyFrames = 5;  // 0, 1 walk; 2 hit; 3, 4 eat
constexpr int kPigHouseRanks = 6;
constexpr int kDogHouseRanks = 5;
constexpr int kFeedKinds = 11;
constexpr int kFeedRanks = 4;

// ---- enemies and dogs ----
Canvas paintEnemyFrame(int kind, int frame);
Canvas paintEnemyIcon(int kind);
Canvas paintDogAttack(int frame);             // dogatk00, dogatk01: the dog running left
Canvas paintDogHouse(bool night, int frame);  // bg_dog0N_00..02: on guard (0, 1), away (2)

// ---- farm ----
Canvas paintBackground(bool night);
Canvas paintDanger(bool night);
Canvas paintFence(bool night);
Canvas paintPorkHouse(bool night);
Canvas paintPigHouse(int rank, bool night, bool pressed);
Canvas paintPigHouseShade(int rank, bool night);
Canvas paintTruck(bool night);
Canvas paintFoodGround();
Canvas paintFoodGrain();
Canvas paintTile();

// ---- shop pictures (ShopPainter.cpp) ----
Canvas paintFeedItem(int feed, int rank);  // ui_fooditem_%03d_%03d.png
Canvas paintShopPigHouse(int rank);        // ui_pighouse_%03d.png
Canvas paintShopDogHouse(int rank);        // ui_doghouse_%03d.png
Canvas paintBone();                        // bone_003.png

// ---- effects, guide, words ----
Canvas paintCoin(int frame);
Canvas paintDash(int frame);
Canvas paintFeverCutin(int frame);           // 0..2 fever, 3..5 silver fever
Canvas paintMaster(int frame);               // master00_00..04: cheering during a boost
Canvas paintTutorialMaster(int expression);  // tutorial_master00..04
Canvas paintBalloon();
Canvas paintTutorialArrow();
Canvas paintKouhaiWord(bool golden, bool english);  // kouhai_word00_%d.png, "_eng" in English
Canvas paintSplash();                               // splash.png: the picture of the start screen

// ---- the shop screen (ShopScreenPainter.cpp): adds its pictures to the catalogue ----
struct Catalog;
void addShopScreen(Catalog& c);

// Writes the feed-drop particle description (its texture is "foodParticle.png").
void writeFoodParticle(const std::string& path);

}  // namespace artgen
