#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The records behind the combining panel: a main slot, an add slot and the
// preview of what the two make together, each holding an item record or the
// empty record. Putting an item into either slot rebuilds the preview at
// once; combining pays for the preview and turns it into a real item,
// consuming both inputs. The panel draws these slots and the flow pays and
// stores; nothing here talks or plays sounds.
class Combinator {
 public:
  enum class Slot { Main, Add, Result };
  // Where an item leaving the panel goes (the inventory; a full one sells it).
  using Returner = std::function<void(const nlohmann::json& record)>;

  explicit Combinator(Returner toInventory = {});

  Returner toInventory;
  nlohmann::json main, add, result;
  // The panel's button is shown and usable (after the first reset).
  bool show = false;
  bool opened = false;

  const nlohmann::json& at(Slot slot) const;
  static bool holdsItem(const nlohmann::json& record);

  void open() { opened = true; }
  // Closes the panel; both inputs go back to the inventory and the preview goes.
  void close();

  // Puts the record into the main slot. `from` is the panel's own slot the
  // record was taken from (none when it comes from the inventory or a hero):
  // from the add slot, an item already in the main slot changes places with
  // it; from anywhere else, that item goes back to the inventory.
  void setMain(const nlohmann::json& record, std::optional<Slot> from = std::nullopt);
  // The same for the add slot.
  void setAdd(const nlohmann::json& record, std::optional<Slot> from = std::nullopt);
  // Empties a slot and clears the preview.
  void unset(Slot slot);

  // Builds the preview from deep copies of both inputs.
  void setResult();
  void clearResult();
  // The preview's price, or none when there is no preview.
  std::optional<double> price() const;
  // "-" with no preview, else the short price followed by "$".
  std::string priceText() const;

  struct Combined {
    nlohmann::json item;  // the new item, already worth half what was paid
    double paid = 0;
  };
  // With gold strictly above the preview's price: the inputs and the preview
  // leave the panel and the new item comes back, with the next UID of
  // `uidCounter`, for the caller to charge and store. Otherwise (no preview
  // or not enough gold) nothing changes and none comes back.
  std::optional<Combined> combine(double gold, int64_t& uidCounter);

  // The combined record of two items, as the preview shows it (no UID change).
  static nlohmann::json combineRecords(const nlohmann::json& main, const nlohmann::json& add);
  // The combined name: "*" + syllables of both names + "*".
  static std::string combinedName(const std::string& mainName, const std::string& addName);

  // The dump: the three slots' records and the price text.
  nlohmann::json toJson() const;

 private:
  void place(Slot slot, const nlohmann::json& record, std::optional<Slot> from);
  void giveBack(const nlohmann::json& record);
};
