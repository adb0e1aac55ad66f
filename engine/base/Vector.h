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
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data.swap(other._data);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { _data.swap(other._data); }

    void pushBack(T object) {
        object->retain();
        _data.push_back(object);
    }
    void insert(size_t index, T object) {
        object->retain();
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    void popBack() {
        if (!_data.empty()) {
            T last = _data.back();
            _data.pop_back();
            last->release();
        }
    }
    // Removes the first occurrence of the object.
    void eraseObject(T object) {
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it != _data.end()) {
            _data.erase(it);
            object->release();
        }
    }
    void erase(size_t index) {
        T object = _data.at(index);
        _data.erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void clear() {
        std::vector<T> old;
        old.swap(_data);
        for (T object : old) {
            object->release();
        }
    }

    T at(size_t index) const { return _data.at(index); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    // Index of the object, or -1 when it is not held.
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    typename std::vector<T>::const_iterator begin() const { return _data.begin(); }
    typename std::vector<T>::const_iterator end() const { return _data.end(); }

private:
    void retainAll() {
        for (T object : _data) {
            object->retain();
        }
    }

    std::vector<T> _data;
};

}  // namespace engine
