#pragma once

#include "support/ApiTest.h"
#include "support/FakeObjectStore.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QStringList>

#include <memory>

// ApiTest with a running FakeObjectStore that the settings point at (upload URL and picture
// hosts).
class ObjectStoreFixture : public ApiTest {
public:
    // A picture whose pixels all differ, so that its encoded data runs well past its headers.
    static QImage detailed(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * 7 + y * 13) % 256));
        }
        return image;
    }

    // A picture of one colour.
    static QImage picture(int width, int height, QColor color = Qt::darkCyan)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    static QByteArray encoded(const QImage& image, const char* format = "PNG")
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        m_store = std::make_unique<FakeObjectStore>();
        ASSERT_TRUE(m_store->start());
        settings().setValue("pictures/upload_url", m_store->uploadUrl());
        settings().setValue("pictures/host", m_store->host());
    }

    void TearDown() override
    {
        drain();
        m_store->stop();
        ApiTest::TearDown();
    }

    FakeObjectStore& store() { return *m_store; }

    static QSize decodedSize(const QByteArray& bytes)
    {
        return QImage::fromData(bytes).size();
    }

private:
    std::unique_ptr<FakeObjectStore> m_store;
};

