#pragma once

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <utility>

namespace crossover::designer {

// A widget that takes a local file dropped onto it and hands its path on: a drag without
// addresses is refused as it enters, so that the cursor says so; of several files, the first.
template <typename Widget> class FileDrop : public Widget {
public:
    template <typename... Arguments>
    explicit FileDrop(std::function<void(const QString&)> dropped, Arguments&&... arguments)
        : Widget(std::forward<Arguments>(arguments)...)
        , dropped_(std::move(dropped)) {
        this->setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        }
    }
    void dropEvent(QDropEvent* event) override {
        const auto urls = event->mimeData()->urls();
        if (!urls.isEmpty() && urls.front().isLocalFile()) {
            event->acceptProposedAction();
            dropped_(urls.front().toLocalFile());
        }
    }

private:
    std::function<void(const QString&)> dropped_;
};

} // namespace crossover::designer
