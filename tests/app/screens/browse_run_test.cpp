// A whole browse in process: drawer, category, cell, the artwork opened, and the gallery
// shown again with the same category.
#include "app/Managers/GalleryManager.h"
#include "app/UI/Misc/GalleryItem.h"
#include "app/UI/Misc/RecentThumbnail.h"
#include "app/UI/ScreenNames.h"
#include "app/UI/Screens/GalleryScreen.h"
#include "app/UI/UIScreenManager.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/text.h"
#include "tests/app/screens/browse_fixture.h"

namespace browse_test {
namespace {

class BrowseRunTest : public BrowseTest {};

TEST_F(BrowseRunTest, DrawerCategoryCellAndBackToTheSameCategory) {
  gallery->categoriesBasic = {MakeCategory("c1", "Flowers"), MakeCategory("c2", "Animals")};
  gallery->categoryBasicArts.Set("c1", Arts(3, "flower"));
  gallery->categoryBasicArts.Set("c2", Arts(4, "animal"));
  GalleryScreen* screen = ShowGallery();
  ASSERT_TRUE(Press("MenuBtn"));
  RunFor(0.3);
  ASSERT_TRUE(Press("Category_c2"));
  Step(3);
  EXPECT_EQ(gallery->currentCategory, "c2");
  EXPECT_FALSE(screens->IsVisible("DrawerScreen"));
  ASSERT_TRUE(Press("Art_animal1.png"));
  EXPECT_EQ(gallery->CurrentSVG(), nullptr) << "the preview has not arrived";
  DeliverPreviews();
  ASSERT_TRUE(Press("Art_animal1.png"));
  ASSERT_NE(gallery->CurrentSVG(), nullptr);
  EXPECT_EQ(gallery->CurrentSVG()->filename(), "animal1.png");
  // Leaving for the coloring part and coming back shows the gallery again.
  screen->Object()->SetActive(false);
  Step();
  screen->Object()->SetActive(true);
  screen->Show();
  Step(2);
  EXPECT_TRUE(screen->ScreenGallery->ActiveSelf());
  EXPECT_EQ(screen->mListItemTotalCount, 4);
  EXPECT_EQ(screen->categoryTitle->GetText(), "Animals");
}

}  // namespace
}  // namespace browse_test
