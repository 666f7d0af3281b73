#pragma once

#include "support/FakeAlipayLink.h"

#include <QList>
#include <QPair>
#include <QString>

// The merchant values of the wallet tests: made-up identifiers, and an RSA key generated for
// this test run.
namespace MerchantSettings {

inline const QString kAppId = "wx0123456789abcdef";
inline const QString kMerchantId = "1900000109";
inline const QString kApiKey = "192006250b4c09247ec02edce69f6a2d";
inline const QString kPartner = "2088101568358171";
inline const QString kSeller = "pay@quillora.example";
inline const QString kShowUrl = "m.alipay.com";
inline const QString kScheme = "QLLRVKT";

inline QList<QPair<QString, QString>> values()
{
    return {
        {"wechat/app_id", kAppId},
        {"wechat/merchant_id", kMerchantId},
        {"wechat/api_key", kApiKey},
        {"alipay/partner", kPartner},
        {"alipay/seller", kSeller},
        {"alipay/private_key", TestMerchantKeys::merchantKey()},
        {"alipay/show_url", kShowUrl},
        {"alipay/scheme", kScheme},
    };
}

}  // namespace MerchantSettings
