<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:param name="XSLTPARAMPOSITION"/>

  <!-- Reading: the header, then the payments one by one. -->
  <xsl:template match="/File">
    <xsl:choose>
      <xsl:when test="$XSLTPARAMPOSITION > 0">
        <xsl:copy-of select="Payments/Payment[position() = $XSLTPARAMPOSITION]"/>
      </xsl:when>
      <xsl:when test="Payments">
        <Batch Count="{count(Payments/Payment)}"><xsl:copy-of select="@Id"/></Batch>
      </xsl:when>
      <xsl:otherwise><NoHeader/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Writing: the file around the first payment, and each later one inside its parent, behind some layout. -->
  <xsl:template match="/Payment">
    <xsl:choose>
      <xsl:when test="$XSLTPARAMPOSITION = 0">
        <File Id="F1"><Payments><xsl:copy-of select="."/></Payments><Trailer/></File>
      </xsl:when>
      <xsl:otherwise>
        <Payments><xsl:text>&#10;  </xsl:text><xsl:comment>next</xsl:comment><xsl:copy-of select="."/></Payments>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/Hollow"><Payments><xsl:text> </xsl:text></Payments></xsl:template>
  <xsl:template match="/Stray"><Elsewhere><Payment/></Elsewhere></xsl:template>
  <xsl:template match="/Unknown"/>
</xsl:stylesheet>
