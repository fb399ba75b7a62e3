/*
 * Builds the house-ads provider and says which operations it takes. The environment's callbacks
 * look up the utilities and the native library at each call, while the advertising id is read
 * once, when the provider is made.
 */
#include "lib_ads/house/lib_ads_zobrik.h"

#include "app/context.h"

namespace lib_ads {

bool LibAdsZobrik::offers(ProviderOp op) const {
  return op == ProviderOp::Init || op == ProviderOp::LoadInterstitial || op == ProviderOp::ShowInterstitial ||
         op == ProviderOp::OnSystemEvent;
}

std::unique_ptr<ProviderLibrary> makeLibAdsZobrik(app::Context& context, std::function<const LibAdsUtils*()> utils) {
  const LibAdsUtils* loaded = utils ? utils() : nullptr;
  house::HouseEnvironment environment{
      .context = context,
      .logAdEvent = [utils](const engine::Json& record) {
        if (const LibAdsUtils* u = utils ? utils() : nullptr) u->log(record);
      },
      .advertisingId = loaded ? loaded->ADID : std::nullopt,
      .packages = [&context]() -> std::optional<std::string> {
        // nullopt, not an empty list, says that the packages are unknown.
        if (!context.zobrikLib || !context.zobrikLib->hasPackages()) return std::nullopt;
        return context.zobrikLib->Packages("get");
      },
  };
  return std::make_unique<LibAdsZobrik>(std::move(environment));
}

}  // namespace lib_ads
