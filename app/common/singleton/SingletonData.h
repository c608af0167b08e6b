#pragma once

#include <memory>

// Base of plain data records with one current instance (PlayerData). Instance creates
// a default T on first use; SetInstance replaces the current record.
template <typename T>
class SingletonData {
 public:
  static T& Instance() {
    if (!instance) instance = std::make_unique<T>();
    return *instance;
  }
  static void SetInstance(T value) { instance = std::make_unique<T>(std::move(value)); }
  static void ResetInstance() { instance.reset(); }

 private:
  static inline std::unique_ptr<T> instance;
};
