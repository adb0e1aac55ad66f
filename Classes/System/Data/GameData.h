#pragma once
// The settings: fixed tuning values the rules read (feed price factor, chances of the golden
// and silver events, the golden bonus factor, the share link) and the settings document
// "init.json" the splash scene downloads. Every read operation is virtual so a test or a
// tool can install its own values with setInstance.

#include <functional>
#include <memory>
#include <string>

class GameData {
public:
    static GameData* getInstance();
    // Installs a replacement instance (owned from then on); null restores a default one.
    static void setInstance(std::unique_ptr<GameData> replacement);

    virtual ~GameData() = default;

    virtual bool getInReview() const;
    virtual std::string getAdInterstitialData() const;
    virtual std::string getAdMovieData() const;
    virtual std::string getAdBannerData() const;
    // Factor applied to a feed's base price, rounded up by the caller.
    virtual double getPrice() const;
    // Chance in percent, per frame step, of offering the golden pig.
    virtual double getGold() const;
    // Chance in percent, per frame step, of offering the silver event.
    virtual double getSilver() const;
    // Factor of the golden pig's reward.
    virtual double getGoldBonus() const;
    virtual std::string getChirashi() const;
    // Link attached to shares started from popups.
    virtual std::string getSnsurl() const;
    virtual std::string getIcon() const;
    virtual std::string getSnsstring() const;
    virtual int getInterstitialCount() const;
    // "review_version" of the settings document; empty until one held it.
    virtual std::string getReviewVersion() const;

    // Reads "init.json" through the engine's search paths. False when it is missing, does not
    // parse, is not a JSON object, or holds a "review_version" that is not a string.
    bool loadJsonFile();
    // The same rules over a document already read.
    bool loadJsonText(const std::string& text);

    // Sets the fixed values, then starts the advertising side. Always true.
    bool loadJsonData();

    // What loadJsonData calls to start the advertising side (the ad bridge's initAd). The
    // scene that owns start-up installs it; without one nothing is started.
    static void setAdStarter(std::function<void()> starter);

    // Fixed values.
    static constexpr double kPrice = 18.2;
    static constexpr double kGold = 0.01;
    static constexpr double kSilver = 0.012;
    static constexpr double kGoldBonus = 800;
    static constexpr int kInterstitialCount = 0;

protected:
    GameData();

private:
    void setFixedValues();

    bool inReview_ = false;
    std::string adInterstitialData_;
    std::string adMovieData_;
    std::string adBannerData_;
    double price_ = 0;
    double gold_ = 0;
    double silver_ = 0;
    double goldBonus_ = 0;
    std::string chirashi_;
    std::string snsurl_;
    std::string icon_;
    std::string snsstring_;
    int interstitialCount_ = 0;
    std::string reviewVersion_;
};
