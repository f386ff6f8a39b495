// SPDX-License-Identifier: GPL-3.0-or-later
// ICC profiles through lcms2.
#include "imaging/color_profile.h"

#include <lcms2.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/error.h"

namespace pictavo {
namespace {

// Every lcms2 handle here sits in a unique_ptr, so the early returns and throws below release it
// too. The deleter is not called for a null handle.
struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

// Null stands for both an empty profile and one lcms2 refuses, so callers test the result before
// using it.
Profile Open(const std::string& icc) {
  if (icc.empty()) return nullptr;
  return Profile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

Transform ToSrgb(void* profile) {
  const Profile srgb(cmsCreate_sRGBProfile());
  if (!srgb) return nullptr;
  // The sRGB profile is closed on return: an lcms2 transform does not need its profiles once it is
  // made.
  return Transform(
      cmsCreateTransform(profile, TYPE_BGR_8, srgb.get(), TYPE_BGR_8, INTENT_PERCEPTUAL, 0));
}

}  // namespace

std::string ProfileDescription(const std::string& icc) {
  const Profile profile = Open(icc);
  if (!profile) return {};
  char text[256] = "";
  cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", text, sizeof text);
  return text;
}

// Looks only at the header bytes and never opens the profile, so true does not mean that lcms2 can
// read it.
bool IsRgbProfile(const std::string& icc) {
  // The data colour space at bytes 16 to 19 of the header.
  return icc.size() >= 128 && icc.compare(16, 4, "RGB ") == 0;
}

bool IsSrgbProfile(const std::string& icc) {
  const Profile profile = Open(icc);
  if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData) return false;
  const Transform transform = ToSrgb(profile.get());
  if (!transform) return false;
  // Five levels a channel make 125 colours. One channel of one colour off by more than a step
  // settles it: 128 may come out as 127 or 129, but 130 returns false.
  constexpr std::array<uint8_t, 5> kLevels = {0, 64, 128, 192, 255};
  for (const uint8_t b : kLevels)
    for (const uint8_t g : kLevels)
      for (const uint8_t r : kLevels) {
        const uint8_t in[3] = {b, g, r};
        uint8_t out[3];
        cmsDoTransform(transform.get(), in, out, 1);
        for (int i = 0; i < 3; ++i)
          if (std::abs(in[i] - out[i]) > 1) return false;
      }
  return true;
}

namespace {

// The transform to sRGB, or why there is none.
Transform ToSrgbFrom(const std::string& icc, std::string& problem) {
  const Profile profile = Open(icc);
  if (!profile) {
    problem = "the colour profile is damaged";
    return nullptr;
  }
  // Checked before ToSrgb, whose three-byte pixel format fits only a profile with RGB data.
  if (cmsGetColorSpace(profile.get()) != cmsSigRgbData) {
    problem = "the colour profile is not an RGB profile";
    return nullptr;
  }
  Transform transform = ToSrgb(profile.get());
  if (!transform) problem = "lcms2 cannot convert from the colour profile";
  return transform;
}

}  // namespace

std::string RgbProfileProblem(const std::string& icc) {
  std::string problem;
  // The transform is built and dropped for its reason alone, so this answer and the error of
  // ConvertToSrgb come from the same tests.
  ToSrgbFrom(icc, problem);
  return problem;
}

void ConvertToSrgb(Image& image, const std::string& icc) {
  std::string problem;
  const Transform transform = ToSrgbFrom(icc, problem);
  // Thrown before the first row is touched, which keeps the pixels unchanged on failure.
  if (!transform) throw Error(problem);
  // Each row is its own source and target; this works because both sides of the transform are
  // three-byte BGR.
  for (int y = 0; y < image.Height(); ++y)
    cmsDoTransform(transform.get(), image.Row(y), image.Row(y),
                   static_cast<cmsUInt32Number>(image.Width()));
}

void FloatRgbToImage(const float* samples, int channels, const std::string& fromIcc,
                     const std::string& toIcc, Image& image) {
  // An empty profile means sRGB here, so it must not reach Open, which would give null and be
  // reported as damage.
  const Profile from(fromIcc.empty() ? cmsCreate_sRGBProfile() : Open(fromIcc).release());
  const Profile to(toIcc.empty() ? cmsCreate_sRGBProfile() : Open(toIcc).release());
  if (!from || !to) throw Error("the colour profile is damaged");
  const Transform transform(
      cmsCreateTransform(from.get(), channels == 4 ? TYPE_RGBA_FLT : TYPE_RGB_FLT, to.get(),
                         channels == 4 ? TYPE_BGRA_8 : TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                         channels == 4 ? cmsFLAGS_COPY_ALPHA : 0));
  if (!transform) throw Error("lcms2 cannot convert between the colour profiles");
  const int width = image.Width();
  // Only RGBA rows pass through this buffer, since the image keeps alpha in a plane apart from its
  // BGR pixels. RGB rows are converted straight into the image.
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * channels);
  if (channels == 4) image.EnsureAlpha();
  for (int y = 0; y < image.Height(); ++y) {
    // The cast comes first so that the product is not computed in int: 30000 x 30000 x 4 samples
    // would overflow it.
    const float* src = samples + static_cast<std::size_t>(y) * width * channels;
    if (channels == 3) {
      cmsDoTransform(transform.get(), src, image.Row(y), static_cast<cmsUInt32Number>(width));
      continue;
    }
    cmsDoTransform(transform.get(), src, row.data(), static_cast<cmsUInt32Number>(width));
    for (int x = 0; x < width; ++x) {
      uint8_t* dst = image.Pixel(x, y);
      dst[0] = row[4 * x];
      dst[1] = row[4 * x + 1];
      dst[2] = row[4 * x + 2];
      // Alpha is copied as a float: scale it as the colours are.
      const float a = src[4 * x + 3];
      // Clamped, then rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The fourth byte of
      // `row` is not used.
      image.AlphaRow(y)[x] = static_cast<uint8_t>(a <= 0   ? 0
                                                  : a >= 1 ? 255
                                                           : static_cast<int>(a * 255 + 0.5f));
    }
  }
}

}  // namespace pictavo
