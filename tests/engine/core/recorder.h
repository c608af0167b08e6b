/*
 * Turns lifecycle callbacks into journal entries of the form tag.callback, so that several
 * components sharing one vector show their relative order. The journal is borrowed, not owned, and
 * must outlive each recorder, because callbacks during teardown still append to it.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

// A component that writes each lifecycle callback to a shared journal.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::vector<std::string>* journal, std::string tag = "r") : journal(journal), tag(std::move(tag)) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) { journal->push_back(tag + "." + what); }
  std::vector<std::string>* journal;
  std::string tag;
};
