#pragma once
// The stock that waits for the truck, and the truck that ships it: the stock grows with
// production, the truck pulses once it holds half a minute's production, and a tap sends it
// to the pork house and back, shipping the stock into the coins on the way. The game manager
// holds one and answers for it.
#include "Classes/Pigs/Coin.h"

class GameManager;

class Truck {
public:
    explicit Truck(GameManager& manager) : manager_(manager) {}
    Truck(const Truck&) = delete;
    Truck& operator=(const Truck&) = delete;

    // An empty stock and a still truck; then the stored stock, as the farm is set up.
    void reset();
    void setStock(const Coin& stock) { stock_ = stock; }
    Coin stock() const { return stock_; }
    bool isReady() const { return ready_; }
    // Adds to the stock; the truck starts to pulse when the stock first reaches its mark.
    void addStock(const Coin& amount);
    // Empties the stock, returning what it held.
    Coin takeStock();
    // The ride to the pork house and back that a tap on the truck starts.
    void ride();

private:
    // Starts or stops the truck's attention pulse.
    void setPulse(bool on);
    // The shipment on the way: the stock goes into the coins, with its rising amount.
    void ship();

    GameManager& manager_;
    Coin stock_ = 0;
    bool ready_ = false;
};
