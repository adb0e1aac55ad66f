#pragma once
// The pictures of the mating screen and the pig album (AlbumPainter.cpp): the mating card
// with the boar, the heart, the spotlight card behind the next kind's silhouette and the
// bonus plate; the album's header ribbon and the card behind every slot.

#include "apps/artgen/Catalog.h"

namespace artgen {

Canvas paintKouhaiFrame();       // ui_kouhaibg.png
Canvas paintKouhaiPartner();     // ui_kouhai_osu.png: the boar on his badge
Canvas paintKouhaiHeart();       // ui_kouhai_heart.png
Canvas paintKouhaiSpot();        // ui_kouhai_spot.png: the card behind the silhouette
Canvas paintKouhaiBonusPlate();  // ui_kouhai_bonusplate.png
Canvas paintAlbumHeader();       // ui_piglisthead.png
Canvas paintAlbumSlot();         // ui_piglistbg.png

// Adds every picture above to the catalogue.
void addAlbum(Catalog& c);

}  // namespace artgen
