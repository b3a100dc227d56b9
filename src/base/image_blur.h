#pragma once

class QImage;

namespace tessaro {

// Blurs an 8-bit alpha mask (QImage::Format_Alpha8) in place with three box passes in
// each direction, which together come within a few per cent of a Gaussian blur of
// the given sigma (in pixels of the image). Pixels outside the image count as
// transparent, so a shape that touches the border fades out there, as a blurred
// shape on a larger canvas would.
void blurAlphaMask(QImage &mask, double sigma);

} // namespace tessaro
