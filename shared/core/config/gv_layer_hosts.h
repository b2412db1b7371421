#pragma once
// The storage hosts a growth-video render accepts layer images from: build
// settings beside the other hosts, each overridable from the environment
// (host names, comma-separated, compared in lower case).

#include <QStringList>

namespace gvhosts {
QStringList contentHosts(); // MEWSTEAD_GV_CONTENT_HOSTS
QStringList bucketHosts();  // MEWSTEAD_GV_BUCKET_HOSTS
} // namespace gvhosts
