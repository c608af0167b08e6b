// Typing and dropping through the SDL events the window reads, without a window: text
// and erases reach TextEntry, a dropped file's path reaches OnFileDropped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/input/text_entry.h"
#include "engine/window/sdl_text_events.h"

TEST(SdlTextEvents, TypedTextErasesAndEnterReachTextEntry) {
  engine::TextEntry::Take();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "Cr\xC3\xA8me");
  EXPECT_TRUE(engine::SdlTextEvents::Handle(text));
  SDL_Event erase{};
  erase.type = SDL_KEYDOWN;
  erase.key.keysym.sym = SDLK_BACKSPACE;
  EXPECT_FALSE(engine::SdlTextEvents::Handle(erase));  // keys go on to the pointer translator
  engine::TextEntry::Typed typed = engine::TextEntry::Take();
  EXPECT_EQ(typed.text, "Crèm");
  EXPECT_EQ(typed.erased, 0);
  EXPECT_FALSE(engine::SdlTextEvents::Handle(erase));
  EXPECT_FALSE(engine::SdlTextEvents::Handle(erase));
  erase.key.keysym.sym = SDLK_RETURN;
  EXPECT_FALSE(engine::SdlTextEvents::Handle(erase));
  typed = engine::TextEntry::Take();
  EXPECT_EQ(typed.erased, 2);
  EXPECT_TRUE(typed.submitted);
  EXPECT_TRUE(engine::TextEntry::Take().Empty());
  std::string word = "d\xC3\xA9j\xC3\xA0";
  engine::TextEntry::EraseLast(word);
  EXPECT_EQ(word, "d\xC3\xA9j");
}

TEST(SdlTextEvents, ADroppedFileIsAnnouncedWithItsPath) {
  std::vector<std::string> dropped;
  auto subscription = engine::TextEntry::OnFileDropped.Add([&](const std::string& path) { dropped.push_back(path); });
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  const char* path = "/home/player/Pictures/cat photo.jpg";
  drop.drop.file = static_cast<char*>(SDL_malloc(std::strlen(path) + 1));
  std::strcpy(drop.drop.file, path);
  EXPECT_TRUE(engine::SdlTextEvents::Handle(drop));  // SDL's copy is freed there
  EXPECT_EQ(drop.drop.file, nullptr);
  EXPECT_EQ(dropped, (std::vector<std::string>{path}));
}
