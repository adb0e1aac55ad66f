/*
 * Stores raw object pointers in a std::vector and pairs each stored slot with one reference:
 * adding retains, removing releases, and copying retains everything again. An object held twice
 * therefore counts twice. Removal takes the pointer out of the storage before releasing it,
 * because the release may run a destructor that looks at this same container.
 */
#pragma once
// An ordered container of engine objects that holds a reference to each element, so what it
// contains stays alive until it is erased or the container goes away.
#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

template <class T>
class Vector {
public:
    Vector() = default;
    Vector(const Vector& other) : data_(other.data_) { retainAll(); }
    Vector(Vector&& other) noexcept : data_(std::move(other.data_)) { other.data_.clear(); }
    // The copy retains the new elements before the old ones are released at the end of the block,
    // so objects found in both containers survive.
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    // Drops the current references first; the swap then leaves the other container empty, and the
    // moved elements keep their counts.
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            data_.swap(other.data_);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { data_.swap(other.data_); }

    void reserve(size_t count) { data_.reserve(count); }
    void pushBack(T object) {
        object->retain();
        data_.push_back(object);
    }
    // An index equal to size() appends; a larger one is not checked and must not be passed.
    void insert(size_t index, T object) {
        object->retain();
        data_.insert(data_.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    void popBack() {
        if (!data_.empty()) {
            T last = data_.back();
            data_.pop_back();
            last->release();
        }
    }
    // Removes the first occurrence of the object.
    void eraseObject(T object) {
        auto it = std::find(data_.begin(), data_.end(), object);
        if (it != data_.end()) {
            data_.erase(it);
            object->release();
        }
    }
    // Unlike insert, a bad index throws std::out_of_range here, before anything has changed.
    void erase(size_t index) {
        T object = data_.at(index);
        data_.erase(data_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void clear() {
        // Swapping into a local leaves the container already empty while destructors run.
        std::vector<T> old;
        old.swap(data_);
        for (T object : old) {
            object->release();
        }
    }

    T at(size_t index) const { return data_.at(index); }
    T front() const { return data_.front(); }
    T back() const { return data_.back(); }
    size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    bool contains(T object) const { return std::find(data_.begin(), data_.end(), object) != data_.end(); }
    // Index of the object, or -1 when it is not held.
    long getIndex(T object) const {
        auto it = std::find(data_.begin(), data_.end(), object);
        return it == data_.end() ? -1 : static_cast<long>(it - data_.begin());
    }

    typename std::vector<T>::const_iterator begin() const { return data_.begin(); }
    typename std::vector<T>::const_iterator end() const { return data_.end(); }

private:
    void retainAll() {
        for (T object : data_) {
            object->retain();
        }
    }

    std::vector<T> data_;
};

}  // namespace engine
