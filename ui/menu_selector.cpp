// The menu cursor shared by the title and settings menus: chosen item, smooth travel at a
// fixed rate, wrap-around, weighted item spacing and a move sound.
#include "ui/menu_selector.h"

#include "framework/rc/sound.h"

// A count below 1 becomes 1, so weights always has an entry; each weight restarts at 1.0.
void MenuSelector::Setup(int count) {
  itemCount = count < 1 ? 1 : count;
  weights.assign(static_cast<std::size_t>(itemCount), 1.0);
}

void MenuSelector::SetWeight(int index, double weight) {
  if (index < 0 || index >= itemCount) {
    return;
  }
  weights[static_cast<std::size_t>(index)] = weight;
}

// Sums the weights of the items before index: with weights 1, 2, 1, item 2 sits at 3.0.
double MenuSelector::PositionOf(int index) const {
  double position = 0.0;
  for (int i = 0; i < index && i < itemCount; ++i) {
    position += weights[static_cast<std::size_t>(i)];
  }
  return position;
}

int MenuSelector::ItemAtRow(int y, int origin, int spacing) const {
  for (int i = 0; i < itemCount; ++i) {
    // Each row reaches half a spacing either side of its centre: origin 100, spacing 48 and
    // position 1 give rows from 124 up to 172.
    const double top = origin + spacing * PositionOf(i) - spacing / 2.0;
    if (y >= top && y < top + spacing) {
      return i;
    }
  }
  return -1;
}

// Exact comparison on purpose: arrival stores PositionOf(current) itself into shown.
bool MenuSelector::IsAtRest() const { return shown == PositionOf(current); }

void MenuSelector::Move(int step) {
  // A move is ignored until the cursor has arrived, so travel is never redirected midway.
  if (!IsAtRest()) {
    return;
  }
  const int before = current;
  const int next = current + step;
  if (next < 0) {
    // On 4 items a step of -1 from item 0 wraps to 3; without wrap the cursor stays at the end.
    current = wrap ? next + itemCount : 0;
  } else if (next > itemCount - 1) {
    current = wrap ? next - itemCount : itemCount - 1;
  } else {
    current = next;
  }
  target = current;
  if (current != before && moveSound != nullptr) {
    PlaySe(*moveSound);
  }
}

void MenuSelector::Advance(double rate) {
  const double goal = PositionOf(target);
  // Steps shown by rate toward the target; within rate it snaps exactly there, as IsAtRest
  // requires.
  if (goal - rate > shown) {
    shown += rate;
  } else if (goal + rate < shown) {
    shown -= rate;
  } else {
    target = current;
    shown = PositionOf(current);
  }
}

void MenuSelector::SetupItems(std::span<const MenuItem> items, SoundSlot* sound) {
  Setup(static_cast<int>(items.size()));
  current = 0;
  target = 0;
  shown = 0.0;
  wrap = true;
  for (int i = 0; i < itemCount; ++i) {
    SetWeight(i, items[static_cast<std::size_t>(i)].weight);
  }
  moveSound = sound;
}
