// The menu cursor shared by the title and settings menus: chosen item, smooth travel at a
// fixed rate, wrap-around, weighted item spacing and a move sound.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "framework/rc/resources.h"

struct MenuItem {
  double weight = 1.0;
  const char* label = nullptr;
  const char* help = nullptr;
  std::array<const char*, 8> values{};
};

class MenuSelector {
 public:
  void Setup(int count);
  // A fresh cursor over the items: Setup with their count, on item 0 at rest, wrapping, each
  // item's weight, and the sound played on a move.
  void SetupItems(std::span<const MenuItem> items, SoundSlot* sound);
  void SetWeight(int index, double weight);
  double PositionOf(int index) const;
  // The item whose row holds the screen row y when item i's row, `spacing` pixels high, is
  // centred on origin + spacing * PositionOf(i); -1 when no row holds it.
  int ItemAtRow(int y, int origin, int spacing) const;
  bool IsAtRest() const;
  void Move(int step);
  void Advance(double rate);

  int itemCount = 1;
  int current = 0;
  int target = 0;
  double shown = 0.0;
  bool wrap = true;
  std::vector<double> weights = {1.0};
  SoundSlot* moveSound = nullptr;
};
